// Linked into every program of a sanitizer build (-DZORVIK_SANITIZE=ON).
// Leaks that the system libraries keep on purpose until exit (fontconfig's caches, reached through
// librsvg when the art tools draw) are not ours to fix; our own code gets no exemption.
// Weak: static libraries carry a copy too, and a program may hold more than one.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libgobject\n"
         "leak:libglib\n";
}

// The exemptions stay quiet: no table of used suppressions after every tool run.
extern "C" __attribute__((weak)) const char* __lsan_default_options() { return "print_suppressions=0"; }
