// Fuzz target: the multipart upload receiver. The input's first line is the
// boundary, the rest the body, sent through a socket pair with a marker after
// it. The receiver never takes a byte past the body's length, files it keeps
// hold at most the body's bytes, and a failed receive leaves no file behind
// but those of the parts it completed.

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/LStandardFolders.h"
#include "net/LWebRequest.h"
#include "net/LWebUpload.h"

namespace {

constexpr char kMarker[] = "#END-OF-BODY#";

void Require(bool bOk, const char* what) {
  if (bOk) return;
  std::fprintf(stderr, "multipart_upload fuzz: %s\n", what);
  std::abort();
}

const std::string& CacheFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/kestrova-upload-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    Require(made != nullptr, "temporary folder");
    static std::string root;
    root = made;
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(root, error);
    });
    setenv("XDG_CACHE_HOME", made, 1);
    char szCaches[kLTextSize];
    LGetCachesFolder(szCaches);
    mkdir(szCaches, 0700);
    return std::string(szCaches);
  }();
  return folder;
}

int CountFiles(const std::string& folder) {
  int count = 0;
  if (DIR* pDir = opendir(folder.c_str())) {
    while (const dirent* pEntry = readdir(pDir)) {
      if (pEntry->d_name[0] != '.') ++count;
    }
    closedir(pDir);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.size() > 60000) return 0;  // stays within one socket buffer
  const std::string& folder = CacheFolder();
  const size_t lineEnd = input.find('\n');
  if (lineEnd == std::string::npos || lineEnd > 100) return 0;
  const std::string boundary = input.substr(0, lineEnd);
  const std::string body = input.substr(lineEnd + 1);

  int ends[2];
  Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socket pair");
  const std::string sent = body + kMarker;
  Require(write(ends[1], sent.data(), sent.size()) == ssize_t(sent.size()), "write");
  shutdown(ends[1], SHUT_WR);
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);

  const int before = CountFiles(folder);
  LSSLSocket socket;
  int fd = ends[0];
  socket.Attach(&fd);
  LWebRequest request;
  request.pSocket = &socket;
  request.headers.Set("Content-Type", ("multipart/form-data; boundary=" + boundary).c_str());
  request.headers.Set("Content-Length", std::to_string(body.size()).c_str());
  LWebUploadedFile* pFiles = nullptr;
  bool bTooBig = false;
  const bool bOk = LWebReceiveMultipartUpload(&request, &pFiles, 0, &bTooBig);
  Require(!bTooBig, "a small body was too big");

  // Nothing after the body left the socket.
  std::string rest;
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(socket.fd.Get(), buffer, sizeof buffer, 0);
    if (got <= 0) break;
    rest.append(buffer, static_cast<size_t>(got));
  }
  Require(rest.size() >= sizeof kMarker - 1 &&
              rest.compare(rest.size() - (sizeof kMarker - 1), std::string::npos, kMarker) == 0,
          "read past the body");

  u64 fileBytes = 0;
  for (LWebUploadedFile* p = pFiles; p != nullptr; p = p->pNext) {
    struct stat info {};
    Require(stat(p->szTempPath, &info) == 0, "listed file missing");
    fileBytes += static_cast<u64>(info.st_size);
    Require(std::strchr(p->szFileName, '/') == nullptr && std::strchr(p->szFileName, '\\') == nullptr,
            "file name with a folder");
    unlink(p->szTempPath);
  }
  Require(fileBytes <= body.size(), "files hold more than the body");
  Require(CountFiles(folder) == before, bOk ? "unlisted file after success" : "file left by a failed part");
  LWebFreeUploadedFiles(&pFiles);
  close(ends[1]);
  return 0;
}
