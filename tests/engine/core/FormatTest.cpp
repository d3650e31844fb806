#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmar {
namespace {

struct Case {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

void RunTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Format(c.format, c.args), c.expected) << "format: " << c.format;
    } catch (const FormatError& e) {
      ADD_FAILURE() << "format: " << c.format << " threw " << e.what();
    }
  }
}

TEST(Format, ItemsBracesAndAlignment) {
  RunTable({
      {"<v:{0}.{1}>{2}", {3, 1024, "boom"}, "<v:3.1024>boom"},
      {"{0}{1}{0}", {"a", "b"}, "aba"},
      {"no items", {}, "no items"},
      {"{{0}}", {}, "{0}"},
      {"{{{0}}}", {5}, "{5}"},
      {"}}{{", {}, "}{"},
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0,3}]", {"abcdef"}, "[abcdef]"},
      {"[{0,4}]", {"中文"}, "[  中文]"},  // width counts characters, not bytes
      {"[{0 , -4 :D2}]", {7}, "[07  ]"},
      {"[{0,6:F1}]", {-2.25}, "[  -2.2]"},
      {"{0:}", {1.5}, "1.5"},
      {"请稍候，正在加载更新列表({0}%)", {37}, "请稍候，正在加载更新列表(37%)"},
  });
}

TEST(Format, ArgumentKinds) {
  RunTable({
      {"[{0}]", {nullptr}, "[]"},
      {"[{0,3}]", {FormatArg()}, "[   ]"},
      {"{0}/{1}", {true, false}, "True/False"},
      {"{0}", {'x'}, "x"},
      {"{0}", {static_cast<const char*>(nullptr)}, ""},
      {"{0:D3}", {"text ignores formats"}, "text ignores formats"},
      {"{0:X}", {true}, "True"},
      {"{0}", {FormatArg::Object([] { return std::string("<obj>"); })}, "<obj>"},
      {"{0}", {uint64_t{18446744073709551615u}}, "18446744073709551615"},
      {"{0}", {int64_t{INT64_MIN}}, "-9223372036854775808"},
      {"{0}", {0.1f}, "0.10000000149011612"},  // a float is widened, not re-rounded
      {"{0}", {std::string("owned")}, "owned"},
  });
}

TEST(Format, ObjectTextIsMadeWhenFormatted) {
  int calls = 0;
  FormatArg obj = FormatArg::Object([&calls] { return std::to_string(++calls); });
  EXPECT_EQ(Format("{0}{0}", obj), "12");
}

TEST(Format, MalformedFormatsThrow) {
  const char* bad[] = {"{",     "{0",     "{0,",  "{0,5",      "{0:",         "{0:F2", "}",
                       "a}b",   "{x}",    "{-1}", "{}",        "{ 0}",        "{0,}",  "{0,-}",
                       "{0:{}", "{0,5x}", "{1}",  "{1000000}", "{0,1000000}", "{0:Q}", "{0:F1000}"};
  for (const char* f : bad) {
    EXPECT_THROW((void)Format(f, 1), FormatError) << f;
  }
  EXPECT_THROW((void)Format("{0:D}", 1.5), FormatError);
  EXPECT_THROW((void)Format("{0}"), FormatError);
}

TEST(Format, ErrorTextNamesTheProblem) {
  try {
    (void)Format("x{2}", 1, 2);
    FAIL() << "no error";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("argument index 2 out of range (2 arguments)"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velmar
