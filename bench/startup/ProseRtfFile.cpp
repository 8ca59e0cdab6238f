// Writes the benchmarks' prose document of a size as an RTF file: prose_rtf BYTES FILE.

#include <cstdio>
#include <cstdlib>

#include "bench/support/ProseDocuments.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prose_rtf BYTES FILE\n");
    return 2;
  }
  const std::string& rtf = ProseRtf(std::strtoull(argv[1], nullptr, 10));
  FILE* file = std::fopen(argv[2], "wb");
  if (!file || std::fwrite(rtf.data(), 1, rtf.size(), file) != rtf.size() || std::fclose(file) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
