// kw_bare_parse FILE: parses FILE with the JSON parser alone, the floor for loading a font.
#include <cstdio>
#include <simdjson.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kw_bare_parse FILE\n");
    return 2;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (auto error = parser.load(argv[1]).get(root)) {
    std::fprintf(stderr, "kw_bare_parse: %s\n", simdjson::error_message(error));
    return 1;
  }
  return 0;
}
