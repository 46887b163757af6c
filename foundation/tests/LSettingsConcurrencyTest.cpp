// Two-process tests of the settings store and the shared settings file: what
// one process writes the other reads, concurrent writers lose no update, and
// a writer that dies at any moment leaves the old or the new file, never an
// empty or torn one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/LPreferencesDomain.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LSharedSettingsFile.h"
#include "foundation/LStringMap.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LXmlFile.h"
#include "foundation/LXmlNode.h"
#include "foundation/tests/ScopedEnv.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Runs body in a child process; the child's exit status is body's result.
pid_t Spawn(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  return child;
}

int ExitCode(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SettingsConcurrency : public ::testing::Test {
 protected:
  const ScopedEnv configHome_{"XDG_CONFIG_HOME", KTest::MakeTempDir("config")};
  const ScopedEnv dataHome_{"XDG_DATA_HOME", KTest::MakeTempDir("data")};
};

TEST_F(SettingsConcurrency, AValueWrittenByOneProcessIsReadByAnother) {
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Service", "Ask", "ping"));
  ASSERT_TRUE(LSharedSettingsFile::WriteString("Software", "Ask", "shared-ping"));
  const pid_t child = Spawn([] {
    char asked[kLTextSize];
    if (!LPreferencesStore::ReadString(kLCurrentUser, "Service", "Ask", "", asked)) return 1;
    char shared[kLTextSize];
    LSharedSettingsFile::ReadString("Software", "Ask", "", shared);
    const std::string answer = std::string("pong-") + asked + "-" + shared;
    if (!LPreferencesStore::WriteString(kLCurrentUser, "Service", "Answer", answer.c_str())) return 2;
    return LSharedSettingsFile::WriteString("Software", "Answer", "shared-pong") ? 0 : 3;
  });
  ASSERT_EQ(0, ExitCode(child));
  char answer[kLTextSize];
  EXPECT_TRUE(LPreferencesStore::ReadString(kLCurrentUser, "Service", "Answer", "", answer));
  EXPECT_STREQ("pong-ping-shared-ping", answer);
  LSharedSettingsFile::ReadString("Software", "Answer", "", answer);
  EXPECT_STREQ("shared-pong", answer);
}

TEST_F(SettingsConcurrency, TwoWriterProcessesLoseNoUpdate) {
  constexpr int kWrites = 40;
  int go[2];
  ASSERT_EQ(0, pipe(go));
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    writers.push_back(Spawn([&, w] {
      char byte;
      if (read(go[0], &byte, 1) != 1) return 9;
      for (int i = 0; i < kWrites; ++i) {
        const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
        if (!LPreferencesStore::WriteString(kLCurrentUser, "Race", name.c_str(), name.c_str())) return 1;
        const std::string section = "S" + std::to_string(w);
        if (!LSharedSettingsFile::WriteString(section.c_str(), name.c_str(), name.c_str())) return 2;
      }
      return 0;
    }));
  }
  ASSERT_EQ(2, write(go[1], "gg", 2));  // both start together
  for (pid_t writer : writers) EXPECT_EQ(0, ExitCode(writer));
  close(go[0]);
  close(go[1]);

  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kWrites; ++i) {
      const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
      char value[kLTextSize];
      EXPECT_TRUE(LPreferencesStore::ReadString(kLCurrentUser, "Race", name.c_str(), "", value)) << name;
      EXPECT_EQ(name, value);
      LSharedSettingsFile::ReadString(("S" + std::to_string(w)).c_str(), name.c_str(), "", value);
      EXPECT_EQ(name, value);
    }
  }
}

// One generation of a large settings content: every value carries g, so a
// file mixing two writes shows as values of different generations.
constexpr int kKeys = 40;
std::string GenerationValue(int g) {
  return std::to_string(g) + ":" + std::string(8000, static_cast<char>('a' + g % 26));
}

// Crashes writers in the middle of writing the file and checks the file after
// each crash: it must still hold one whole generation.
//
// Two kinds of crash: a file-size limit makes the kernel kill the writer
// (SIGXFSZ) at an exact byte of its write, so every stage of the write is hit
// for certain; and SIGKILL at varied moments of a writer that rewrites the
// file in a loop.
void CrashWritersAndCheck(const std::function<bool(int)>& writeGeneration, const std::function<int()>& checkFile,
                          const std::string& path) {
  ASSERT_TRUE(writeGeneration(0));
  ASSERT_EQ(0, checkFile());
  struct stat info;
  ASSERT_EQ(0, stat(path.c_str(), &info));
  const rlim_t size = static_cast<rlim_t>(info.st_size);
  for (rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4095}, size / 2, size - 1}) {
    const pid_t writer = Spawn([&] {
      const struct rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      const struct rlimit fileSize = {limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 3;
      return writeGeneration(1) ? 0 : 1;
    });
    EXPECT_EQ(128 + SIGXFSZ, ExitCode(writer)) << "limit " << limit;
    ASSERT_EQ(0, checkFile()) << "after a crash at byte " << limit;
  }

  std::mt19937 random(4242);
  for (int round = 0; round < 12; ++round) {
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t writer = Spawn([&] {
      for (int g = 1;; ++g) {
        if (!writeGeneration(g)) return 1;
        if (g == 1 && write(ready[1], "r", 1) != 1) return 2;
      }
    });
    char byte;
    ASSERT_EQ(1, read(ready[0], &byte, 1));
    usleep(static_cast<useconds_t>(random() % 20000));
    kill(writer, SIGKILL);
    EXPECT_EQ(128 + SIGKILL, ExitCode(writer));
    close(ready[0]);
    close(ready[1]);
    ASSERT_GE(checkFile(), 1) << "round " << round;
  }
  // The crashed writers' locks went with them: a new write goes through.
  EXPECT_TRUE(writeGeneration(99));
  EXPECT_EQ(99, checkFile());
}

TEST_F(SettingsConcurrency, CrashedWriterNeverLeavesATornSettingsFile) {
  auto writeGeneration = [](int g) {
    const std::string value = GenerationValue(g);
    return LPreferencesDomain::Update(kLPreferencesDomain, [&](LStringMap* values) {
      for (int k = 0; k < kKeys; ++k) values->Set(("Big/k" + std::to_string(k)).c_str(), value.c_str());
      return true;
    });
  };
  // The generation every key carries, or -1 when the file is empty, damaged or mixed.
  auto checkFile = [] {
    LStringMap values;
    if (!LPreferencesDomain::Load(kLPreferencesDomain, &values) || values.Count() != kKeys) return -1;
    const std::string first = values.Get("Big/k0", "");
    for (int k = 1; k < kKeys; ++k) {
      if (first != values.Get(("Big/k" + std::to_string(k)).c_str(), "")) return -1;
    }
    const int g = atoi(first.c_str());
    return first == GenerationValue(g) ? g : -1;
  };
  char path[kLTextSize];
  LPreferencesDomain::GetPath(path, kLPreferencesDomain);
  CrashWritersAndCheck(writeGeneration, checkFile, path);
}

TEST_F(SettingsConcurrency, CrashedWriterNeverLeavesATornSharedSettingsFile) {
  auto writeGeneration = [](int g) {
    LXmlNode root;
    const std::string value = GenerationValue(g);
    for (int k = 0; k < kKeys; ++k) {
      root.AddChild(("S" + std::to_string(k)).c_str())->AddChild("v")->attributes.Set("value", value.c_str());
    }
    return LSharedSettingsFile::Save(&root);
  };
  auto checkFile = [] {
    char path[kLTextSize];
    LSharedSettingsFile::GetPath(path);
    LXmlNode root;
    LSyncJobContext job;
    char error[kLTextSize];
    if (LLoadXmlFile(&root, &job, path, error) != 0 || error[0]) return -1;
    std::string first;
    int count = 0;
    for (LXmlNode* section = root.pChildren; section; section = section->pNext, ++count) {
      LXmlNode* v = section->FindChild("v");
      if (v == nullptr) return -1;
      const std::string value = v->attributes.Get("value", "");
      if (count == 0) first = value;
      if (value != first) return -1;
    }
    const int g = atoi(first.c_str());
    return count == kKeys && first == GenerationValue(g) ? g : -1;
  };
  char path[kLTextSize];
  LSharedSettingsFile::GetPath(path);
  CrashWritersAndCheck(writeGeneration, checkFile, path);
}

}  // namespace
