// Built only by the test that a compiler warning fails the build: the variable is unused on
// purpose. No other target builds it.
int deliberateWarning() {
    int unused = 0;
    return 1;
}
