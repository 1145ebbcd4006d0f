// A private mapping of one whole regular file that stays safe to read when
// the file shrinks under it. Each mapping is used by one thread at a time;
// several may live at once on different threads.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/posix_holders.h"

namespace tc {

// Maps the whole file `path`. Only the pages that are read are read, so a
// sparse or huge file costs no more than what is looked at. A page that a
// writer cut off (the file truncated) would raise SIGBUS: the first mapping
// installs, for the whole process, a SIGBUS handler that maps zero pages over
// such a page, notes it on the mapping and lets the read go on; faults
// outside these mappings go to the handler that was there before. The reader
// then sees zeros where the file ended, and must treat changed() as a
// failure.
class FileMapping {
 public:
  // Empty (ok() false) unless `path` names a regular file that could be
  // mapped; FIFOs and devices are refused without waiting.
  explicit FileMapping(const std::string& path);
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  bool ok() const { return data_ != nullptr; }
  // Lent for the mapping's lifetime.
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // The bytes [at, at + length) made writable, in a private copy of their
  // pages (the file is never written); nullptr if that failed.
  // REQUIRES: at + length <= bytes().size().
  std::uint8_t* writable(std::size_t at, std::size_t length);
  // True once a read met a page that the file no longer holds, or when the
  // file's size or change time is no longer what it was when mapped (cut
  // short within its last page, or written): what was read may not be the
  // file's.
  bool changed() const;

 private:
  UniqueFd fd_;
  struct stat mapped_ = {};
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  int slot_ = -1;  // the handler's record of this mapping
};

}  // namespace tc
