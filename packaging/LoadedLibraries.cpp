// Never run: linked to the libraries that trovix opens only when it needs them (FFmpeg's
// and SDL's, with dlopen), so that dpkg-shlibdeps, given this program, names the Debian
// packages that hold them (DebianDepends.cmake).
int main() { return 0; }
