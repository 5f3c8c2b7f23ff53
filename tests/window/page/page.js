// What the window tests read back: the log records and refused loads the page saw.
window.logRecords = [];
window.policyViolations = [];
document.addEventListener('securitypolicyviolation', (event) => window.policyViolations.push(event.blockedURI));
window.listening = __TINTOREL_BRIDGE__.listen('log', (record) => window.logRecords.push(record));
