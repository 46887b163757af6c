#pragma once

// How the C library's heap treats large buffers is a choice of the whole
// process, so it is made once, by the process's start-up, never by a library
// on the way. The desktop and the background service make the same one: both
// write PDF documents of thousands of pages (the service for every report a
// browser downloads), and a buffer mapped and unmapped for every page costs
// the service more than the drawing, most of it in the kernel flushing the
// mappings of every processor its threads ran on.

// Keeps freed buffers below 32 MB in the heap and up to 64 MB at its top
// instead of handing them back to the system at once. Qt's PDF writer
// compresses every page through two 10 MB buffers that it allocates and frees
// again; handed back after each page, they are faulted in anew for the next,
// which on a report of thousands of pages costs more than drawing them.
void LKeepLargeBuffersInTheHeap();
