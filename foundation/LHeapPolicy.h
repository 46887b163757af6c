#pragma once

// How the C library's heap treats large buffers is a choice of the whole
// process, so it is made once, by the process's start-up, never by a library
// on the way: the background service returns large buffers to the system as
// soon as they are freed (its memory follows what its connections use), the
// desktop keeps them for reuse.

// Keeps freed buffers below 32 MB in the heap and up to 64 MB at its top
// instead of handing them back to the system at once. Qt's PDF writer
// compresses every page through two 10 MB buffers that it allocates and frees
// again; handed back after each page, they are faulted in anew for the next,
// which on a report of thousands of pages costs more than drawing them.
void LKeepLargeBuffersInTheHeap();
