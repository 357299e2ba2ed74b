// Blobs stored by hashing and compressing at once: git reads them as its own, names them as
// `git hash-object` does, and a failure leaves nothing behind.

#include "repository/KWLooseObject.h"

#include "repository/KWGitTestSupport.h"
#include "repository/KWLooseObjectReader.h"
#include "repository/KWRepositorySupport.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace kw {
namespace {

namespace fs = std::filesystem;
using detail::KWLooseObjectResult;
using detail::KWWriteLooseBlob;
using test::git;

// Owns one fresh repository for each test or loop pass. The member initializer makes the folder
// before the constructor opens it, and the destructor frees the handle and removes the folder, so
// no case sees objects written by an earlier one.
struct Repository {
  fs::path folder = test::makeGitRepository();
  git_repository* handle = nullptr;
  Repository() {
    // libgit2 is set up before the first libgit2 call on the handle.
    detail::ensureLibgit2();
    // A failed open is reported, but the object is still built, with handle left null.
    EXPECT_EQ(git_repository_open(&handle, folder.c_str()), 0);
  }
  ~Repository() {
    git_repository_free(handle);
    fs::remove_all(folder);
  }
  std::string hex(const git_oid& id) const {
    // Forty hex digits plus the terminating NUL that git_oid_tostr writes.
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, &id);
    return text;
  }
  // Counts entries directly under .git/objects whose names start with tmp_obj_. Each test expects
  // zero after a write, whether it succeeded or failed. Subfolders are not searched.
  size_t leftovers() const {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder / ".git/objects"))
      count += entry.path().filename().string().starts_with("tmp_obj_");
    return count;
  }
};

// Deterministic text that compresses well but is not one block repeated. The 21-byte line repeats,
// and each 4099-byte stretch is shifted by 0, 1 or 2. For i = 4099, i % 21 = 4 picks 'y', and
// (4099 / 4099) % 3 = 1 turns it into 'z'.
std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>("{\"glyph\": [1, 2, 3]}\n"[i % 21] + (i / 4099) % 3);
  return bytes;
}

// Bytes that do not compress: the compressed pieces outgrow the pieces read.
std::string noise(size_t size) {
  std::string bytes(size, '\0');
  // A fixed nonzero seed makes the noise the same on every run.
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (char& byte : bytes) {
    // Three xor-shift steps give the next state, and its low byte becomes the output byte.
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    byte = static_cast<char>(state);
  }
  return bytes;
}

// Each case is written twice to one repository. The second write of identical bytes must still
// report written and give the same id.
TEST(KWLooseObject, GitReadsWhatIsStored) {
  Repository repository;
  // The cases are an empty blob, a NUL inside the bytes, 3 MiB and 1 MiB of compressible text, and
  // a little over 2 MiB of bytes that do not compress.
  for (const std::string& bytes : {std::string(), std::string("A\0B\n", 4), patterned(3 << 20),
                                   patterned(1 << 20), noise((2 << 20) + 5)}) {
    git_oid id;
    ASSERT_EQ(KWWriteLooseBlob(repository.handle, bytes, id), KWLooseObjectResult::written);
    const std::string name = repository.hex(id);
    test::writeFile(repository.folder / "bytes", bytes);
    // Without -w, hash-object only computes the name from the bytes. Equal names mean the writer
    // hashed the blob header and content as git does.
    EXPECT_EQ(git(repository.folder, {"hash-object", "bytes"}), name + "\n");
    EXPECT_EQ(git(repository.folder, {"cat-file", "blob", name}), bytes);
    struct stat info;
    // The object file has the first two hex digits as its folder and the remaining 38 as its file
    // name.
    ASSERT_EQ(
        ::stat((repository.folder / ".git/objects" / name.substr(0, 2) / name.substr(2)).c_str(),
               &info),
        0);
    // Only the permission bits are compared: the stored object must be read-only for everyone.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    // Stored again: the same name, nothing new.
    git_oid again;
    ASSERT_EQ(KWWriteLooseBlob(repository.handle, bytes, again), KWLooseObjectResult::written);
    EXPECT_EQ(repository.hex(again), name);
  }
  // fsck --full reads and checks every object, so a damaged stream or a wrong name fails it.
  // --no-dangling keeps the unreferenced blobs out of the report.
  EXPECT_EQ(test::runGit(repository.folder, {"fsck", "--full", "--no-dangling"}).status, 0);
  EXPECT_EQ(repository.leftovers(), 0u);
}

// Streamed from a file, piece by piece, at both kinds of level: the same objects.
TEST(KWLooseObject, AFileIsStoredAsItsBytesWouldBe) {
  // Each level gets its own repository, with core.looseCompression set before any write.
  for (const char* level : {"1", "6"}) {
    SCOPED_TRACE(level);
    Repository repository;
    git(repository.folder, {"config", "core.looseCompression", level});
    for (const std::string& bytes :
         {std::string(), std::string("A\0B\n", 4), patterned(3 << 20), noise((2 << 20) + 5)}) {
      test::writeFile(repository.folder / "bytes", bytes);
      // Each case opens the file just written, so the writer starts reading at offset 0.
      const int fd = ::open((repository.folder / "bytes").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      git_oid id;
      // EXPECT, not ASSERT, so the descriptor is still closed below when the write fails.
      EXPECT_EQ(detail::KWWriteLooseBlobFromFile(repository.handle, fd, id),
                KWLooseObjectResult::written);
      ::close(fd);
      const std::string name = repository.hex(id);
      EXPECT_EQ(git(repository.folder, {"hash-object", "bytes"}), name + "\n");
      EXPECT_EQ(git(repository.folder, {"cat-file", "blob", name}), bytes);
    }
    EXPECT_EQ(test::runGit(repository.folder, {"fsck", "--full", "--no-dangling"}).status, 0);
    EXPECT_EQ(repository.leftovers(), 0u);
  }
}

TEST(KWLooseObject, AFailureSaysWhyAndLeavesNothing) {
  Repository repository;
  const std::string bytes = patterned(1 << 16);
  test::writeFile(repository.folder / "bytes", bytes);
  // The first 40 characters of hash-object's output drop the trailing newline.
  const std::string name = git(repository.folder, {"hash-object", "bytes"}).substr(0, 40);
  // A file where the object's folder belongs.
  test::writeFile(repository.folder / ".git/objects" / name.substr(0, 2), "in the way");
  git_oid id;
  EXPECT_EQ(KWWriteLooseBlob(repository.handle, bytes, id), KWLooseObjectResult::failed);
  ASSERT_NE(git_error_last(), nullptr);
  // The libgit2 error left by the writer must mention the two-digit folder name that the blocking
  // file occupies.
  EXPECT_NE(std::string(git_error_last()->message).find(name.substr(0, 2)), std::string::npos)
      << git_error_last()->message;
  // No temporary file is left, even though the write stopped partway.
  EXPECT_EQ(repository.leftovers(), 0u);
}

// Stored at git's level: core.looseCompression, else core.compression, else the fastest. The
// zlib header tells the level (01: 0 or 1, DA: 7 to 9); a level of 0 stores the bytes as they are.
TEST(KWLooseObject, TheLevelIsGitsOwnSetting) {
  // A compressible 1 MiB blob, so every compressed object is smaller than the input.
  const std::string bytes = patterned(1 << 20);
  struct Case {
    std::vector<std::pair<std::string, std::string>> settings;
    int header; // the zlib header's second byte
    bool stored;
  } cases[] = {
      {{}, 0x01, false},
      {{{"core.compression", "9"}}, 0xDA, false},
      {{{"core.compression", "9"}, {"core.looseCompression", "1"}}, 0x01, false},
      {{{"core.looseCompression", "0"}}, 0x01, true},
  };
  // Each case gets its own repository, so settings from earlier cases do not carry over.
  for (const Case& c : cases) {
    Repository repository;
    std::string trace;
    for (const auto& [key, value] : c.settings) {
      git(repository.folder, {"config", key, value});
      // The trace lists the settings, e.g. "core.compression=9 core.looseCompression=1 ", to tell
      // the cases apart in failures.
      trace += key + "=" + value + " ";
    }
    SCOPED_TRACE(trace);
    git_oid id;
    ASSERT_EQ(KWWriteLooseBlob(repository.handle, bytes, id), KWLooseObjectResult::written);
    const std::string name = repository.hex(id);
    EXPECT_EQ(git(repository.folder, {"cat-file", "blob", name}), bytes);
    const std::string object =
        test::readFile(repository.folder / ".git/objects" / name.substr(0, 2) / name.substr(2));
    ASSERT_GE(object.size(), 2u);
    // The second byte of the zlib stream carries the level flags. It must be 0x01 with no settings
    // and with core.looseCompression 1, and 0xDA with core.compression 9 alone.
    EXPECT_EQ(static_cast<unsigned char>(object[1]), c.header);
    // At level 0 the bytes are stored uncompressed. The object also holds the blob header and zlib
    // framing, so it is larger than the blob; every compressed case must be smaller.
    EXPECT_EQ(object.size() > bytes.size(), c.stored) << object.size();
  }
}

// Shared permissions, and a level git would refuse, are left to libgit2.
TEST(KWLooseObject, SomeRepositoriesAreLeftToLibgit2) {
  // core.sharedRepository changes the permissions objects need, and a level of 12 lies outside
  // zlib's 0 to 9 range. In both cases the writer must decline with notHandled.
  for (const auto& [key, value] :
       {std::pair{"core.sharedRepository", "group"}, std::pair{"core.looseCompression", "12"}}) {
    SCOPED_TRACE(key);
    Repository repository;
    git(repository.folder, {"config", key, value});
    git_oid id;
    EXPECT_EQ(KWWriteLooseBlob(repository.handle, "left", id), KWLooseObjectResult::notHandled);
    // Declining writes nothing, so no temporary file may be left either.
    EXPECT_EQ(repository.leftovers(), 0u);
  }
}

// The extra capacity the reader is asked to reserve beyond the blob's size is an eighth plus 64
// bytes. For example, 1 MiB gives 131072 + 64 = 131136.
size_t roomFor(size_t size) {
  return size / 8 + 64;
}

// Read back without libgit2: what git stored and what our writer stored.
TEST(KWLooseObjectReader, ReadsLooseBlobsAsGitWroteThem) {
  Repository repository;
  for (const std::string& bytes :
       {std::string(), std::string("A\0B\n", 4), patterned(3 << 20), noise((2 << 20) + 5)}) {
    test::writeFile(repository.folder / "bytes", bytes);
    // With -w, git stores the loose object itself, so the reader is checked against git's own
    // compression.
    const std::string name = git(repository.folder, {"hash-object", "-w", "bytes"}).substr(0, 40);
    git_oid id;
    ASSERT_EQ(git_oid_fromstr(&id, name.c_str()), 0);
    // Starts non-empty to show that a successful read replaces what the string held.
    std::string read = "left over";
    ASSERT_TRUE(detail::KWReadLooseBlob(repository.handle, id, read, roomFor)) << bytes.size();
    EXPECT_EQ(read, bytes);
    // The string must have room for the extra bytes the callback asked for, on top of the content.
    EXPECT_GE(read.capacity(), bytes.size() + roomFor(bytes.size()));
  }
  // A second repository checks a 5 MiB object written by KWWriteLooseBlob.
  Repository ours;
  const std::string bytes = patterned(5 << 20);
  git_oid id;
  ASSERT_EQ(KWWriteLooseBlob(ours.handle, bytes, id), KWLooseObjectResult::written);
  std::string read;
  ASSERT_TRUE(detail::KWReadLooseBlob(ours.handle, id, read, roomFor));
  EXPECT_EQ(read, bytes);
}

// Anything else is left to libgit2, with nothing read: packed, missing, not a blob, damaged.
TEST(KWLooseObjectReader, LeavesEverythingElseToLibgit2) {
  // All cases share one repository and run in order. Each prepare changes the same object file,
  // and the packed case, which takes the loose file away, comes last.
  Repository repository;
  const std::string bytes = patterned(1 << 20);
  test::writeFile(repository.folder / "bytes", bytes);
  const std::string name = git(repository.folder, {"hash-object", "-w", "bytes"}).substr(0, 40);
  const fs::path file = repository.folder / ".git/objects" / name.substr(0, 2) / name.substr(2);
  // The loose object's compressed bytes, kept so later cases can restore or damage a copy.
  const std::string stored = test::readFile(file);
  git(repository.folder, {"add", "bytes"});
  // The tree from write-tree is a real object that is not a blob.
  const std::string tree = git(repository.folder, {"write-tree"}).substr(0, 40);
  auto replace = [&](const std::string& content) {
    // Loose objects are stored read-only, so write permission is added before the file is
    // overwritten.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    test::writeFile(file, content);
  };
  struct Case {
    const char* what;
    std::string id;
    std::function<void()> prepare;
  } cases[] = {
      {"a tree", tree, [] {}},
      {"a missing object", std::string(40, 'e'), [] {}},
      {"a truncated object", name, [&] { replace(stored.substr(0, stored.size() / 2)); }},
      {"a wrong checksum", name,
       [&] {
         std::string damaged = stored;
         // Flips bits in the last byte, which belongs to the Adler-32 checksum that ends a zlib
         // stream.
         damaged.back() ^= 0x5A;
         replace(damaged);
       }},
      {"a size no stream could hold", name,
       [&] {
         // A well-formed stream whose header claims 99999999999999 bytes while only three follow.
         // The 19 is the length of "blob " plus the fourteen digits.
         const std::string object = std::string("blob 99999999999999", 19) + '\0' + "abc";
         std::string compressed(compressBound(object.size()), '\0');
         uLongf length = compressed.size();
         ASSERT_EQ(compress(reinterpret_cast<Bytef*>(compressed.data()), &length,
                            reinterpret_cast<const Bytef*>(object.data()), object.size()),
                   Z_OK);
         compressed.resize(length);
         replace(compressed);
       }},
      {"a packed object", name,
       [&] {
         // The intact bytes go back first, since earlier cases left the file damaged. Then commit
         // and gc pack the blob and remove its loose copy.
         replace(stored);
         git(repository.folder, {"commit", "-qm", "packed"});
         git(repository.folder, {"gc", "-q"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    git_oid id;
    ASSERT_EQ(git_oid_fromstr(&id, c.id.c_str()), 0);
    std::string read = "left over";
    EXPECT_FALSE(detail::KWReadLooseBlob(repository.handle, id, read, roomFor));
    // A refused read leaves the string empty, neither "left over" nor partial bytes.
    EXPECT_TRUE(read.empty());
  }
}

} // namespace
} // namespace kw
