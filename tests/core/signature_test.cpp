// Parameter lists read and written back.
#include "core/signature.h"

#include <gtest/gtest.h>

namespace stubsmith {
namespace {

// Checks that ReadParameterList and ParameterListText bring a typed list into the editor's spacing
// while defaults keep their text, and that EffectiveType gives one type name however the type was
// written.
TEST(SignatureTest, ParameterListsRoundTrip) {
    struct Row {
        const char* typed;
        const char* written;  // as the editor writes it
    };
    const Row rows[] = {
        {"", ""},
        {"a As Long", "a As Long"},
        {"ByVal  a As Long ,ByRef b", "ByVal a As Long, ByRef b"},
        {"Optional ByVal Scale As Double = 1.5", "Optional ByVal Scale As Double = 1.5"},
        {"Optional s As String = \"a, b\"", "Optional s As String = \"a, b\""},
        {"ParamArray Args() As Variant", "ParamArray Args() As Variant"},
        {"x$, n%()", "x$, n%()"},
        {"Cancel As MSForms.ReturnBoolean", "Cancel As MSForms.ReturnBoolean"},
        {"Optional p As Long = (1 + 2), q", "Optional p As Long = (1 + 2), q"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParameterListText(ReadParameterList(row.typed)), row.written) << row.typed;
    }
}

TEST(SignatureTest, EffectiveTypesMakeSuffixAndClauseOne) {
    // Looks at the first parameter alone, so each list here holds just one.
    const auto type = [](const char* list) { return EffectiveType(ReadParameterList(list).at(0)); };
    EXPECT_EQ(type("x$"), type("x As String"));
    EXPECT_EQ(type("x"), "Variant");
    // The parentheses move from the name to the type.
    EXPECT_EQ(type("x() As Long"), "Long()");
    EXPECT_EQ(type("ParamArray x()"), "Variant()");
    const SignatureParameter p = ReadParameterList("Optional ByVal n& = 5").at(0);
    EXPECT_TRUE(p.optional);
    EXPECT_EQ(p.passing, Passing::kByVal);
    // The suffix is kept as it was typed; it becomes a type name when EffectiveType is asked, as
    // x$ gives the same as x As String.
    EXPECT_EQ(p.suffix, '&');
    EXPECT_EQ(p.defaultValue, "5");
}

}  // namespace
}  // namespace stubsmith
