#include "engine/core/Format.h"

namespace velmar {

namespace {

constexpr int kMaxIndexOrWidth = 1000000;

[[noreturn]] void Fail(std::string_view why, std::string_view format, size_t at) {
  throw FormatError("format error: " + std::string(why) + " at offset " + std::to_string(at) + " in \"" +
                    std::string(format) + "\"");
}

size_t CodePoints(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Reads the item that starts after the "{" at `pos`; leaves `pos` after its "}".
struct Item {
  size_t index = 0;
  int alignment = 0;
  std::string_view format;
};

Item ParseItem(std::string_view f, size_t& pos) {
  auto at = [&](size_t i) { return i < f.size() ? f[i] : '\0'; };
  auto skipSpaces = [&] {
    while (at(pos) == ' ') ++pos;
  };
  auto number = [&](const char* what) {
    if (at(pos) < '0' || at(pos) > '9') Fail(std::string("expected ") + what, f, pos);
    int v = 0;
    while (at(pos) >= '0' && at(pos) <= '9') {
      v = v * 10 + (f[pos++] - '0');
      if (v >= kMaxIndexOrWidth) Fail(std::string(what) + " too large", f, pos);
    }
    return v;
  };
  Item item;
  item.index = static_cast<size_t>(number("an argument index"));
  skipSpaces();
  if (at(pos) == ',') {
    ++pos;
    skipSpaces();
    bool left = at(pos) == '-';
    if (left) ++pos;
    item.alignment = number("an alignment");
    if (left) item.alignment = -item.alignment;
    skipSpaces();
  }
  if (at(pos) == ':') {
    size_t start = ++pos;
    while (pos < f.size() && f[pos] != '}') {
      if (f[pos] == '{') Fail("\"{\" inside a format", f, pos);
      ++pos;
    }
    item.format = f.substr(start, pos - start);
  }
  if (at(pos) != '}') Fail(pos >= f.size() ? "unclosed \"{\"" : "unexpected character in a format item", f, pos);
  ++pos;
  return item;
}

}  // namespace

std::string FormatValue(const FormatArg& arg, std::string_view format) {
  switch (arg.kind()) {
    case FormatArg::Kind::Null:
      return {};
    case FormatArg::Kind::Bool:
      return arg.asBool() ? "True" : "False";
    case FormatArg::Kind::Int:
      return FormatNumber(arg.asInt(), format, arg.bits());
    case FormatArg::Kind::UInt:
      return FormatNumber(arg.asUInt(), format, arg.bits());
    case FormatArg::Kind::Double:
      return FormatNumber(arg.asDouble(), format);
    case FormatArg::Kind::Text:
      return arg.asText();
    case FormatArg::Kind::Object:
      return arg.asObject() ? arg.asObject()() : std::string();
  }
  return {};
}

std::string Format(std::string_view f, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(f.size() + 16 * args.size());
  size_t pos = 0;
  while (pos < f.size()) {
    size_t brace = f.find_first_of("{}", pos);
    out.append(f.substr(pos, brace - pos));
    if (brace == std::string_view::npos) break;
    pos = brace + 1;
    if (pos < f.size() && f[pos] == f[brace]) {  // "{{" or "}}"
      out += f[brace];
      ++pos;
      continue;
    }
    if (f[brace] == '}') Fail("lone \"}\"", f, brace);
    Item item = ParseItem(f, pos);
    if (item.index >= args.size()) {
      Fail("argument index " + std::to_string(item.index) + " out of range (" + std::to_string(args.size()) +
               " arguments)",
           f, brace);
    }
    std::string text = FormatValue(args[item.index], item.format);
    size_t width = static_cast<size_t>(item.alignment < 0 ? -item.alignment : item.alignment);
    size_t length = CodePoints(text);
    if (length < width && item.alignment > 0) out.append(width - length, ' ');
    out += text;
    if (length < width && item.alignment < 0) out.append(width - length, ' ');
  }
  return out;
}

}  // namespace velmar
