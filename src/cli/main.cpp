#include <cstdio>

int main(int argc, char** argv) {
  std::fprintf(stderr, "kwcommit: not built yet\n");
  return 2;
}
