#pragma once

// How the C library's heap treats large buffers is a choice of the whole
// process, so it is made once, by the process's start-up, never by a library
// on the way. The desktop and the background service make the same one: both
// write PDF documents of thousands of pages (the service for every report a
// browser downloads), and a buffer mapped and unmapped for every page costs
// the service more than the drawing, most of it in the kernel flushing the
// mappings of every processor its threads ran on.

// Keeps freed buffers below 32 MB in the heap instead of handing them back
// to the system at once, on every thread; a heap's free top is given back
// once it passes 64 MB, down to 64 MB. Qt's PDF writer compresses every page
// through two 10 MB buffers that it allocates and frees again; handed back
// after each page, they are faulted in anew for the next, which on a report
// of thousands of pages costs more than drawing them.
//
// A thread other than the first allocates from a heap of its own made of
// 64 MB pieces (the service draws every document on such a thread). When a
// page's buffers do not fit in the pieces the heap has, they take a fresh
// one, and the C library unmaps a piece as soon as nothing in it is in use,
// whatever the trim threshold says, unless the top padding asks to keep at
// least that much free: so the padding is a piece's size, and the last piece
// stays for the next page.
void LKeepLargeBuffersInTheHeap();

// Gives the free memory at the heap's top back to the system (after a large
// document, whose buffers would otherwise stay with the process). Does
// nothing in a build whose allocator is not the C library's (the address
// sanitizer's): the C library's trim would then walk a heap nobody set up,
// and two threads doing so at once crash.
void LReturnFreedHeapTop();

// While one lives, the heaps keep none of that padding: what is freed
// meanwhile goes back to the system as it is freed, the calling thread's own
// heap's free top included (which LReturnFreedHeapTop does not reach for a
// thread other than the first). Made around the end of a large piece of work
// whose memory is all freed at once (a report's rows read by several
// threads, each into a heap of its own), then LReturnFreedHeapTop when it
// goes. One at a time in the process; does nothing where
// LReturnFreedHeapTop does nothing, nor in a process that never called
// LKeepLargeBuffersInTheHeap (its heaps keep no such padding).
class LHeapGivingBack {
 public:
  LHeapGivingBack();
  ~LHeapGivingBack();
  LHeapGivingBack(const LHeapGivingBack&) = delete;
  LHeapGivingBack& operator=(const LHeapGivingBack&) = delete;

 private:
  bool bLowered_ = false;
};
