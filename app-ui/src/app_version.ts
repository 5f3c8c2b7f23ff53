// The program's version, shown in the status bar.
export const APP_VERSION: string = __APP_VERSION__;
