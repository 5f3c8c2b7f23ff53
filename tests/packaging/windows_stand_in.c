/* A small Windows program in the place of tintorel.exe where only an installer's
   contents are checked: the installer's builder reads the file, nothing runs it. */
int main(void) { return 0; }
