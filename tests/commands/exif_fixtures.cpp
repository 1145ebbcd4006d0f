/*
 * Builds byte images for the Exif tests. TiffWriter writes a TIFF header and directories in either
 * byte order. build_tiff places IFD0 first, then the Exif and GPS sub-directories, patching their
 * pointer entries once their offsets are known, then IFD1, linked through IFD0's next-directory
 * field. The JPEG helpers wrap a TIFF in an APP1 segment between SOI and a fixed tail: SOF0, SOS,
 * two scan bytes and EOI. png_file and write_bytes supply a fixed PNG and put bytes on disk.
 */
#include "exif_fixtures.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace tc::testing {
namespace {

class TiffWriter {
 public:
  // The magic "II" or "MM" is followed by 42 in the chosen order; the first-directory offset 8 is
  // correct only because the first write_ifd starts right after this 8-byte header.
  explicit TiffWriter(bool big_endian) : big_endian_(big_endian) {
    if (big_endian_) {
      out_ = {'M', 'M', 0x00, 0x2A};
    } else {
      out_ = {'I', 'I', 0x2A, 0x00};
    }
    put32(8);
  }

  // Writes one directory at the end; remembers where each tag's value and
  // the next-directory offset are, for patching.
  std::size_t write_ifd(std::vector<TiffField> fields,
                        std::map<std::uint16_t, std::size_t>* slots,
                        std::size_t* next_slot) {
    // Entries are sorted because TIFF directories list tags in ascending order.
    std::sort(
        fields.begin(), fields.end(),
        [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
    // Directories start on an even offset, as TIFF offsets are word-aligned.
    if (out_.size() % 2) out_.push_back(0);
    const std::size_t start = out_.size();
    put16(static_cast<std::uint16_t>(fields.size()));
    std::vector<std::pair<std::size_t, Bytes>> deferred;
    for (const TiffField& f : fields) {
      Bytes value = encode(f);
      put16(f.tag);
      put16(f.type);
      put32(count(f));
      // slot is the 4-byte value-or-offset field of this entry; build_tiff later patches the
      // sub-directory pointers through it.
      const std::size_t slot = out_.size();
      if (slots != nullptr) (*slots)[f.tag] = slot;
      // bad_offset writes a chosen offset with no data behind it, so an entry can point outside
      // the file.
      if (f.bad_offset) {
        put32(*f.bad_offset);
      } else if (value.size() <= 4) {
        value.resize(4, 0);
        out_.insert(out_.end(), value.begin(), value.end());
      } else {
        // A larger value goes after the directory; its offset is written as 0 and patched once the
        // value's position is known.
        put32(0);
        deferred.emplace_back(slot, std::move(value));
      }
    }
    *next_slot = out_.size();
    put32(0);
    // Each deferred value is aligned to an even offset before its slot is pointed at it.
    for (auto& [slot, value] : deferred) {
      if (out_.size() % 2) out_.push_back(0);
      patch32(slot, static_cast<std::uint32_t>(out_.size()));
      out_.insert(out_.end(), value.begin(), value.end());
    }
    // Returns the directory's own offset, which the caller stores in a pointer entry.
    return start;
  }

  void patch32(std::size_t at, std::uint32_t v) {
    Bytes b = bytes32(v);
    std::copy(b.begin(), b.end(), out_.begin() + static_cast<long>(at));
  }

  // Moves the buffer out, leaving the writer empty, so it is called once, after the last
  // directory.
  Bytes take() { return std::move(out_); }

 private:
  // claimed_count overrides the real count. ASCII counts its terminating NUL, and a rational
  // counts number pairs, so {1, 60} gives 1.
  static std::uint32_t count(const TiffField& f) {
    if (f.claimed_count) return *f.claimed_count;
    switch (f.type) {
      case kAscii:
        return static_cast<std::uint32_t>(f.bytes.size() + 1);
      case kByte:
      case kUndefined:
        return static_cast<std::uint32_t>(f.bytes.size());
      case kRational:
        return static_cast<std::uint32_t>(f.numbers.size() / 2);
      // SHORT and LONG fields count one per number.
      default:
        return static_cast<std::uint32_t>(f.numbers.size());
    }
  }

  Bytes encode(const TiffField& f) const {
    Bytes v;
    switch (f.type) {
      case kAscii:
        v.assign(f.bytes.begin(), f.bytes.end());
        v.push_back(0);
        break;
      case kByte:
      case kUndefined:
        v.assign(f.bytes.begin(), f.bytes.end());
        break;
      case kShort:
        for (std::uint32_t n : f.numbers) {
          Bytes b = bytes16(static_cast<std::uint16_t>(n));
          v.insert(v.end(), b.begin(), b.end());
        }
        break;
      // LONG and RATIONAL values take four bytes per number; a rational is written numerator
      // first, then denominator.
      default:
        for (std::uint32_t n : f.numbers) {
          Bytes b = bytes32(n);
          v.insert(v.end(), b.begin(), b.end());
        }
    }
    return v;
  }

  Bytes bytes16(std::uint16_t v) const {
    return big_endian_ ? Bytes{std::uint8_t(v >> 8), std::uint8_t(v)}
                       : Bytes{std::uint8_t(v), std::uint8_t(v >> 8)};
  }
  // Built low byte first, then reversed for big-endian.
  Bytes bytes32(std::uint32_t v) const {
    Bytes b{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
            std::uint8_t(v >> 24)};
    if (big_endian_) std::reverse(b.begin(), b.end());
    return b;
  }
  void put16(std::uint16_t v) {
    Bytes b = bytes16(v);
    out_.insert(out_.end(), b.begin(), b.end());
  }
  void put32(std::uint32_t v) {
    Bytes b = bytes32(v);
    out_.insert(out_.end(), b.begin(), b.end());
  }

  bool big_endian_;
  Bytes out_;
};

// The JPEG length field is big-endian and counts its own two bytes plus the data, not the marker:
// six data bytes give a length of 8.
Bytes segment(std::uint8_t marker, const Bytes& data) {
  const std::size_t length = data.size() + 2;
  Bytes s{0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)};
  s.insert(s.end(), data.begin(), data.end());
  return s;
}

Bytes app1_exif(const Bytes& tiff) {
  // The Exif identifier is "Exif" plus two zero bytes, with the TIFF directly after it.
  Bytes data{'E', 'x', 'i', 'f', 0, 0};
  data.insert(data.end(), tiff.begin(), tiff.end());
  return segment(0xE1, data);
}

Bytes app0_jfif() {
  return segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TiffField ascii_field(std::uint16_t tag, std::string text) {
  return {tag, kAscii, {}, std::move(text), std::nullopt};
}
TiffField short_field(std::uint16_t tag, std::uint16_t value) {
  return {tag, kShort, {value}, {}, std::nullopt};
}
TiffField rational_field(std::uint16_t tag, std::uint32_t num,
                         std::uint32_t den) {
  return {tag, kRational, {num, den}, {}, std::nullopt};
}
TiffField undefined_field(std::uint16_t tag, std::string bytes) {
  return {tag, kUndefined, {}, std::move(bytes), std::nullopt};
}
TiffField byte_field(std::uint16_t tag, std::string bytes) {
  return {tag, kByte, {}, std::move(bytes), std::nullopt};
}

Bytes build_tiff(const TiffLayout& layout) {
  TiffWriter w(layout.big_endian);
  std::vector<TiffField> ifd0 = layout.ifd0;
  // Pointer entries get placeholder values and are added only for non-empty sub-directories; slots
  // finds them after IFD0 is written.
  if (!layout.exif.empty())
    ifd0.push_back({0x8769, kLong, {0}, {}, std::nullopt});
  if (!layout.gps.empty())
    ifd0.push_back({0x8825, kLong, {0}, {}, std::nullopt});
  std::map<std::uint16_t, std::size_t> slots;
  std::size_t ifd0_next = 0, unused = 0;
  w.write_ifd(ifd0, &slots, &ifd0_next);
  // Sub-directories are written after IFD0 and its deferred values, so their offsets lie beyond
  // IFD0.
  if (!layout.exif.empty()) {
    w.patch32(slots[0x8769], static_cast<std::uint32_t>(
                                 w.write_ifd(layout.exif, nullptr, &unused)));
  }
  if (!layout.gps.empty()) {
    w.patch32(slots[0x8825], static_cast<std::uint32_t>(
                                 w.write_ifd(layout.gps, nullptr, &unused)));
  }
  // The sub-directories' next links stay 0, so the chain ends at IFD1.
  if (!layout.ifd1.empty()) {
    w.patch32(ifd0_next, static_cast<std::uint32_t>(
                             w.write_ifd(layout.ifd1, nullptr, &unused)));
  }
  return w.take();
}

// Every directory is filled, so the exif_command tests can compare against a fixed list of lines.
TiffLayout camera_layout() {
  TiffLayout l;
  l.ifd0 = {ascii_field(0x010f, "Canon"),
            ascii_field(0x0110, "TestCam"),
            short_field(0x0112, 1),
            {0x9999, kShort, {7}, {}, std::nullopt}};
  l.exif = {rational_field(0x829a, 1, 60), rational_field(0x829d, 28, 10),
            undefined_field(0x9000, "0230"), short_field(0x9207, 5)};
  l.gps = {byte_field(0x0000, std::string("\x02\x02\x00\x00", 4)),
           ascii_field(0x0001, "N")};
  l.ifd1 = {short_field(0x0103, 6)};
  return l;
}

// SOF0 is 13 bytes (4-byte header plus 9 data bytes); the SOS segment, two bytes of scan data and
// EOI follow it.
Bytes image_tail() {
  Bytes tail = segment(0xC0, {8, 0, 1, 0, 1, 1, 1, 0x11, 0});
  Bytes sos = segment(0xDA, {1, 1, 0, 0, 0x3F, 0});
  tail.insert(tail.end(), sos.begin(), sos.end());
  tail.insert(tail.end(), {0x12, 0x34, 0xFF, 0xD9});
  return tail;
}

Bytes exif_jpeg(const Bytes& tiff) {
  return concat({{0xFF, 0xD8}, app1_exif(tiff), image_tail()});
}

Bytes jfif_jpeg() { return concat({{0xFF, 0xD8}, app0_jfif(), image_tail()}); }

Bytes jfif_jpeg_with_exif(const Bytes& tiff) {
  return concat({{0xFF, 0xD8}, app0_jfif(), app1_exif(tiff), image_tail()});
}

// A fixed PNG holding only its signature, an IHDR chunk and an IEND chunk.
Bytes png_file() {
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 13,
          'I',  'H', 'D', 'R', 0,    0,    0,    1,    0,    0, 0, 1,
          8,    0,   0,   0,   0,    0x3A, 0x7E, 0x9B, 0x55, 0, 0, 0,
          0,    'I', 'E', 'N', 'D',  0xAE, 0x42, 0x60, 0x82};
}

// Binary mode writes the bytes unchanged; an existing file at path is replaced.
void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tc::testing
