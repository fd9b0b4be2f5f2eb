// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
//
// The floor a transfer is measured against: what moving its bytes costs on
// this machine when nothing is decided about them. It maps the transfer's
// input, writes an output of the same size cut into the same number of
// records (a header, then records of the output's mean length), each record
// one copy from the input record at the same rank, and commits it as the
// transfers do: a temporary file beside the target, flushed to disk, renamed.
//
//   floor INPUT OUTPUT RECORDS OUTPUT_BYTES
//
// Whatever a transfer spends beyond this is its own work: decoding, checks,
// field layout, page tables.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;  // as the transfers' outputs

[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::exit(1);
}

long long ParseCount(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  if (std::from_chars(text.data(), end, value).ptr != end || value <= 0) {
    std::fprintf(stderr, "floor: not a positive number: %.*s\n", static_cast<int>(text.size()),
                 text.data());
    std::exit(2);
  }
  return value;
}

class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

  void Append(const unsigned char* data, std::size_t size) {
    if (buffer_.size() + size > kBufferSize) Flush();
    buffer_.insert(buffer_.end(), data, data + size);
  }

  void Flush() {
    const unsigned char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, data, left);
      if (n <= 0) Die("write");
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }

 private:
  int fd_;
  std::vector<unsigned char> buffer_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: floor INPUT OUTPUT RECORDS OUTPUT_BYTES\n");
    return 2;
  }
  const std::string output = argv[2];
  const auto records = static_cast<std::size_t>(ParseCount(argv[3]));
  const auto outputBytes = static_cast<std::size_t>(ParseCount(argv[4]));

  const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) Die(argv[1]);
  struct stat st {};
  if (::fstat(in, &st) != 0 || st.st_size <= 0) Die("fstat");
  const auto inputBytes = static_cast<std::size_t>(st.st_size);
  void* mapped = ::mmap(nullptr, inputBytes, PROT_READ, MAP_PRIVATE, in, 0);
  if (mapped == MAP_FAILED) Die("mmap");
  ::madvise(mapped, inputBytes, MADV_SEQUENTIAL);
  const auto* input = static_cast<const unsigned char*>(mapped);

  std::string temp = output + ".floorXXXXXX";
  const int out = ::mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) Die("mkostemp");
  Writer writer(out);

  const std::size_t inRecord = std::max<std::size_t>(1, inputBytes / records);
  const std::size_t outRecord = outputBytes / records;
  const std::size_t header = outputBytes - outRecord * records;
  const std::size_t copied = std::min(inRecord, outRecord);
  std::vector<unsigned char> record(std::max(header, outRecord), ' ');

  std::memcpy(record.data(), input, std::min(header, inputBytes));
  writer.Append(record.data(), header);
  std::fill(record.begin(), record.end(), ' ');
  for (std::size_t i = 0; i < records; ++i) {
    const std::size_t from = std::min(i * inRecord, inputBytes - copied);
    std::memcpy(record.data(), input + from, copied);
    writer.Append(record.data(), outRecord);
  }
  writer.Flush();
  if (::fsync(out) != 0) Die("fsync");
  if (::close(out) != 0) Die("close");
  if (std::rename(temp.c_str(), output.c_str()) != 0) Die("rename");
  ::munmap(mapped, inputBytes);
  ::close(in);
  return 0;
}
