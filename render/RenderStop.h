#pragma once

// Documents are laid out between rows and pages; a caller that may stop the
// work (a browser that has gone, a time limit) installs a check for the
// thread while it renders. The layout asks the check between rows and pages
// and, once it says stop, draws nothing more: the document ends with what is
// drawn so far.

using RenderStopCheck = bool (*)(void* pContext);

// The check of the calling thread for the life of the object.
class ScopedRenderStop {
 public:
  ScopedRenderStop(RenderStopCheck check, void* pContext);
  ~ScopedRenderStop();
  ScopedRenderStop(const ScopedRenderStop&) = delete;
  ScopedRenderStop& operator=(const ScopedRenderStop&) = delete;

 private:
  RenderStopCheck previousCheck_;
  void* pPreviousContext_;
};

// True once the installed check has said stop (it is not asked again).
[[nodiscard]] bool RenderShouldStop();
