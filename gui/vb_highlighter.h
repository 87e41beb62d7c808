// Syntax colouring of Visual Basic code, as the environment's code windows show it.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace stubsmith {

/// Colours a Visual Basic module's text: keywords in dark blue, comments (from an apostrophe
/// outside a string, or a Rem statement) in green, and the module's header lines (VERSION,
/// the form's Begin ... End blocks, Attribute lines) in grey. Strings keep the text colour.
class VbHighlighter final : public QSyntaxHighlighter {
  public:
    explicit VbHighlighter(QTextDocument* document);

    /// Whether `word` is a keyword of the language, in any case.
    static bool IsKeyword(const QString& word);

    const QTextCharFormat& KeywordFormat() const { return keyword_; }
    const QTextCharFormat& CommentFormat() const { return comment_; }
    const QTextCharFormat& HeaderFormat() const { return header_; }

  protected:
    void highlightBlock(const QString& text) override;

  private:
    QTextCharFormat keyword_;
    QTextCharFormat comment_;
    QTextCharFormat header_;
};

}  // namespace stubsmith
