// Does nothing: its heap use is the C++ runtime's own.
int main() { return 0; }
