#include "commands/file_mapping.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>

#include "exif_fixtures.h"
#include "temp_dir.h"

namespace tc {
namespace {

using testing::Bytes;
using testing::TempDir;

class FileMappingTest : public ::testing::Test {
 protected:
  std::string file(std::size_t size) {
    const std::string path = dir_ / "f.tif";
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i % 251 + 1);
    testing::write_bytes(path, bytes);
    return path;
  }
  TempDir dir_;
  const std::size_t page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
};

// Nothing in this binary installs a SIGBUS handler first: the mapping's own
// handler turns the cut-off pages into zeros, without a signal reaching the
// process.
TEST_F(FileMappingTest, AFileCutShortUnderTheMappingReadsAsZerosAndIsNoted) {
  const struct {
    const char* name;
    std::size_t size, cut_to, read_at;
  } kCases[] = {
      {"to nothing", 3 * page_, 0, 2 * page_ + 5},
      {"to its first page", 3 * page_, 100, page_},
      {"within its last page", page_ - 10, 100, 200},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(c.size);
    FileMapping mapping(path);
    ASSERT_TRUE(mapping.ok());
    EXPECT_FALSE(mapping.changed());
    EXPECT_EQ(mapping.bytes()[c.read_at], std::uint8_t(c.read_at % 251 + 1));
    std::filesystem::resize_file(path, c.cut_to);
    volatile std::uint8_t byte = mapping.bytes()[c.read_at];
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(mapping.changed());
    // Pages after the cut read as zeros too, and one before as before.
    if (c.size > page_) {
      EXPECT_EQ(mapping.bytes()[c.size - 1], 0);
    }
    if (c.cut_to > 0) {
      EXPECT_EQ(mapping.bytes()[0], 1);
    }
  }
}

TEST_F(FileMappingTest, WritableBytesAreAPrivateCopy) {
  const std::string path = file(2 * page_);
  {
    FileMapping mapping(path);
    ASSERT_TRUE(mapping.ok());
    std::uint8_t* bytes = mapping.writable(page_ + 4, 4);
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 0xEE;
    EXPECT_EQ(mapping.bytes()[page_ + 4], 0xEE);
    EXPECT_FALSE(mapping.changed());
  }
  FileMapping again(path);
  EXPECT_EQ(again.bytes()[page_ + 4], std::uint8_t((page_ + 4) % 251 + 1));
}

// A fault that is not in a mapping of ours, or a SIGBUS sent by kill, goes
// to the handler installed before the first mapping; here that handler ends
// the process with a code of its own. In a child process, so that the
// earlier handler really comes first.
TEST_F(FileMappingTest, OtherSigbusesReachTheHandlerThatWasThereBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string path = file(2 * page_);
  const struct {
    const char* name;
    bool fault;
  } kCases[] = {{"a fault in another mapping", true}, {"kill", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          struct sigaction earlier = {};
          earlier.sa_handler = [](int) { _exit(42); };
          sigaction(SIGBUS, &earlier, nullptr);
          { const FileMapping ours(path); }
          if (c.fault) {
            const int fd = open(path.c_str(), O_RDONLY);
            auto* other = static_cast<volatile std::uint8_t*>(
                mmap(nullptr, 2 * page_, PROT_READ, MAP_PRIVATE, fd, 0));
            std::filesystem::resize_file(path, 0);
            (void)other[page_];
          } else {
            kill(getpid(), SIGBUS);
          }
          _exit(1);
        },
        ::testing::ExitedWithCode(42), "");
  }
}

}  // namespace
}  // namespace tc
