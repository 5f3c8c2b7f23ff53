/*
 * Builds PNG files in memory without a compressor. The two public functions lay out raw rows, each
 * led by a filter byte; these are wrapped in a zlib stream of stored blocks and then framed as
 * checksummed chunks.
 */
#include "png_picture.hpp"

#include <boost/crc.hpp>

#include <algorithm>
#include <random>

namespace tintorel::testing {
namespace {

void append_u32(std::string& out, std::uint32_t value) {
  // PNG numbers are big-endian: 258 becomes the bytes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void append_chunk(std::string& out, const std::string& type, const std::string& data) {
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  boost::crc_32_type crc;
  // The checksum covers the type and the data but not the length in front of them.
  crc.process_bytes(type.data(), type.size());
  crc.process_bytes(data.data(), data.size());
  out += type + data;
  append_u32(out, crc.checksum());
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string stored_zlib(const std::string& bytes) {
  std::string out("\x78\x01", 2);
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (unsigned char c : bytes) {
    // These two sums form the Adler-32 checksum that ends a zlib stream, b in the upper half.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block holds at most 65535 bytes, so 70000 bytes make a block of 65535 and a last one
  // of 4465. The test for at == 0 gives empty input its one required block.
  for (std::size_t at = 0; at < bytes.size() || at == 0; at += 65535) {
    const std::size_t size = std::min<std::size_t>(65535, bytes.size() - at);
    const bool last = at + size >= bytes.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(size & 0xFF);
    out += static_cast<char>(size >> 8);
    // The format wants the length followed by its complement, low byte first in both.
    out += static_cast<char>(~size & 0xFF);
    out += static_cast<char>((~size >> 8) & 0xFF);
    out += bytes.substr(at, size);
    if (last) break;
  }
  append_u32(out, (b << 16) | a);
  return out;
}

// The PNG of `pixels` (rows, each after its filter byte) of the given size, bit depth
// and colour type.
std::string png_of(std::uint32_t width, std::uint32_t height, char bit_depth, char colour_type,
                   const std::string& pixels) {
  std::string header;
  append_u32(header, width);
  append_u32(header, height);
  header += bit_depth;
  header += colour_type;
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  std::string out("\x89PNG\r\n\x1a\n", 8);
  append_chunk(out, "IHDR", header);
  append_chunk(out, "IDAT", stored_zlib(pixels));
  append_chunk(out, "IEND", "");
  return out;
}

}  // namespace

std::string png_picture(std::uint32_t width, std::uint32_t height) {
  // Eight pixels share a byte, rounded up: width 10 needs 2 bytes, so a row takes 3.
  const std::size_t row = 1 + (width + 7) / 8;  // the filter byte, then the pixels
  return png_of(width, height, 1, 0, std::string(row * height, '\0'));
}

std::string png_noise_picture(std::uint32_t width, std::uint32_t height) {
  const std::size_t row = 1 + std::size_t{3} * width;
  std::string pixels(row * height, '\0');
  // Seeding from the size makes the same size give the same picture on each run.
  std::mt19937 random(width * 7919 + height);
  for (std::size_t at = 0; at < pixels.size(); ++at) {
    if (at % row != 0) pixels[at] = static_cast<char>(random() & 0xFF);  // each row's filter byte stays 0
  }
  return png_of(width, height, 8, 2, pixels);
}

}  // namespace tintorel::testing
