// Linked into every shared library and add-on of the project: it raises the alignment of
// the module's thread-local storage to 64 bytes.
//
// A module loaded with dlopen gets a block of thread-local storage per thread from
// malloc. AddressSanitizer's runtime up to GCC 13 (LLVM 16) takes a block that starts 16
// bytes past a page boundary for one carrying the header of glibc 2.19, reads the two
// words before it (there: the allocator's own chunk header) as the block's start and
// size, and LeakSanitizer later scans that range at exit and crashes. Whether a block
// lands there depends on everything malloc'd before it, down to the length of the
// directory a build sits in. glibc gives a block aligned beyond 16 bytes from a larger
// allocation, rounded up to its alignment, so it never starts 16 bytes past a page.
namespace {
[[gnu::used]] alignas(64) thread_local char threadLocalAlignment;
}
