// Tests of filling in a procedure's skeleton: which declarations are targets, where the code
// goes, and what stays.
#include "operations/fill.h"

#include <gtest/gtest.h>

#include <string>

namespace stubsmith {
namespace {

TEST(FindSkeletonTargetTest, FindsDeclarationsWithAnEmptyOrMissingBody) {
    struct Row {
        const char* what;
        std::string module;
        std::size_t line;
        bool found;
        std::optional<std::size_t> endLine;
    };
    const Row rows[] = {
        {"an empty body", "Option Explicit\r\nSub A()\r\n\r\nEnd Sub\r\n", 1, true, 3},
        {"no body at the end", "Public Function F(x As Long) As Long\r\n", 0, true, std::nullopt},
        {"no body before the next", "Sub A()\r\nSub B()\r\nEnd Sub\r\n", 0, true, std::nullopt},
        {"a body that holds code", "Sub A()\r\n  x = 1\r\nEnd Sub\r\n", 0, false, std::nullopt},
        {"a body that holds a comment", "Sub A()\r\n' later\r\nEnd Sub\r\n", 0, false,
         std::nullopt},
        {"a continued declaration, from its second line",
         "Private Function F(a As Long, _\r\n    b As Long) As Long\r\nEnd Function\r\n", 1, true,
         2},
        {"a Declare is no procedure", "Private Declare Function F Lib \"k\" () As Long\r\n", 0,
         false, std::nullopt},
        {"an array result is not written by the wizard",
         "Function F() As Long()\r\nEnd Function\r\n", 0, false, std::nullopt},
        {"a line past the end", "Sub A()\r\n", 7, false, std::nullopt},
        {"a statement", "x = 1\r\n", 0, false, std::nullopt},
        {"a comment after the declaration would be lost", "Sub A() ' keep\r\nEnd Sub\r\n", 0, false,
         std::nullopt},
        {"LF alone", "Sub A()\nEnd Sub\n", 0, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<SkeletonTarget> target = FindSkeletonTarget(row.module, row.line);
        ASSERT_EQ(target.has_value(), row.found);
        if (target) {
            EXPECT_EQ(target->endLine, row.endLine);
        }
    }
}

SkeletonRequest RequestFor(std::string_view module, std::size_t line,
                           std::string_view templateJson = "") {
    SkeletonRequest request;
    request.module = module;
    request.line = line;
    request.templateJson = templateJson;
    request.templateName = "stubsmith.skeleton";
    request.authorName = "Ann";
    request.clock = [] { return LocalTime{1997, 2, 3, 9, 5, 59}; };
    return request;
}

TEST(FillSkeletonTest, ReplacesTheDeclarationAndItsEmptyBodyAndKeepsEveryOtherByte) {
    const std::string before = "Attribute VB_Name = \"M\"\r\nOption Explicit\r\n\r\n";
    const std::string after = "\r\nSub Other()\r\n    x = 1\r\nEnd Sub\r\n";
    const std::string module =
        before +
        "Private Function Total(ByVal rate As Double) As Currency\r\n\r\nEnd Function\r\n" + after;
    const Result<FilledSkeleton> filled =
        FillSkeleton(RequestFor(module, 3, R"({"errorHandler":"GoTo","traceMode":"DebugPrint"})"));
    ASSERT_TRUE(filled.ok()) << filled.error().message;
    EXPECT_EQ(filled->name, "Total");
    ASSERT_EQ(filled->edits.size(), 1u);
    const std::string& text = filled->text;
    EXPECT_TRUE(text.starts_with(before));
    EXPECT_TRUE(text.ends_with(after));
    const std::string procedure =
        text.substr(before.size(), text.size() - before.size() - after.size());
    EXPECT_TRUE(
        procedure.starts_with("Private Function Total(ByVal rate As Double) As Currency\r\n"))
        << procedure;
    EXPECT_TRUE(procedure.ends_with("End Function\r\n")) << procedure;
    // VB4 code, as the wizard writes it unless told otherwise.
    EXPECT_NE(procedure.find("On Error Goto Total_Err"), std::string::npos) << procedure;
    EXPECT_NE(procedure.find("Debug.Print \"Entering Total"), std::string::npos) << procedure;
    EXPECT_EQ(procedure.find('\t'), std::string::npos) << "tabs become TabSpaces blanks";
    EXPECT_EQ(ApplyReplacements(module, filled->edits), text);
}

TEST(FillSkeletonTest, TheDeclarationWinsOverTheTemplate) {
    const std::string module = "Friend Static Sub Go(a As Long, Optional b = 2)\n";
    const Result<FilledSkeleton> filled = FillSkeleton(
        RequestFor(module, 0, R"({"procName":"Other","procType":"Function","isPublic":false})"));
    ASSERT_TRUE(filled.ok()) << filled.error().message;
    // A module whose lines end with LF alone gets LF alone.
    EXPECT_EQ(filled->text.find('\r'), std::string::npos);
    EXPECT_TRUE(
        filled->text.starts_with("Friend Static Sub Go(a As Long, Optional b As Variant = 2)\n"))
        << filled->text;
}

TEST(FillSkeletonTest, APropertysBackingVariableGoesWithTheDeclarations) {
    const std::string module =
        "Option Explicit\r\nPrivate mX As Long\r\n\r\nPublic Property Get Price() As Currency\r\n";
    const Result<FilledSkeleton> filled =
        FillSkeleton(RequestFor(module, 3, R"({"usePrivateVariable":true})"));
    ASSERT_TRUE(filled.ok()) << filled.error().message;
    ASSERT_EQ(filled->edits.size(), 2u);
    EXPECT_EQ(filled->edits[0].from, module.find("\r\n\r\nPublic") + 2);
    EXPECT_NE(filled->edits[0].text.find("Private m_Price As Currency\r\n"), std::string::npos);
    EXPECT_NE(filled->text.find("Price = m_Price"), std::string::npos) << filled->text;
}

TEST(FillSkeletonTest, APropertyLetsValueIsTheGeneratorsOwn) {
    const std::string module = "Public Property Let Color(ByVal i As Integer, ByVal v As Long)\r\n";
    const Result<FilledSkeleton> filled = FillSkeleton(RequestFor(module, 0));
    ASSERT_TRUE(filled.ok()) << filled.error().message;
    EXPECT_TRUE(filled->text.starts_with("Public Property Let Color(ByVal i As Integer, "))
        << filled->text;
    EXPECT_NE(filled->text.find("As Long)\r\n"), std::string::npos) << filled->text;
    EXPECT_NE(filled->text.find("End Property\r\n"), std::string::npos);
}

TEST(FillSkeletonTest, AnEditorsTextInUtf8) {
    // The editor holds "café" in UTF-8, and gets UTF-8 back; a character that Windows-1252
    // has not (the smiley) may stand in the module's comments.
    const std::string module =
        "' \xF0\x9F\x98\x80\r\nSub Go(Optional s = \"caf\xC3\xA9\")\r\nEnd Sub\r\n";
    SkeletonRequest request = RequestFor(module, 1);
    request.encoding = ModuleEncoding::kUtf8;
    const Result<FilledSkeleton> filled = FillSkeleton(request);
    ASSERT_TRUE(filled.ok()) << filled.error().message;
    EXPECT_EQ(filled->name, "Go");
    // An Optional with a default needs VB5: the level follows the declaration.
    EXPECT_TRUE(filled->text.starts_with(
        "' \xF0\x9F\x98\x80\r\nPublic Sub Go(Optional s As Variant = \"caf\xC3\xA9\")\r\n"))
        << filled->text;
}

TEST(FillSkeletonTest, RefusalsSayWhy) {
    const std::string module = "Sub A()\r\nEnd Sub\r\n";
    struct Row {
        const char* what;
        std::size_t line;
        const char* templateJson;
        const char* message;
    };
    const Row rows[] = {
        {"no declaration at the line", 1, "", "line 2 is not the declaration"},
        {"a template that is not JSON", 0, "{", "stubsmith.skeleton: not valid JSON"},
        {"a template that is no object", 0, "[1]", "stubsmith.skeleton: must be an object"},
        {"a template's field that is wrong", 0, R"({"errorHandler":9})",
         "stubsmith.skeleton.errorHandler:"},
        {"a template's unknown field", 0, R"({"errorHandlr":1})", "unknown field \"errorHandlr\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result<FilledSkeleton> filled =
            FillSkeleton(RequestFor(module, row.line, row.templateJson));
        ASSERT_FALSE(filled.ok());
        EXPECT_NE(filled.error().message.find(row.message), std::string::npos)
            << filled.error().message;
    }
}

}  // namespace
}  // namespace stubsmith
