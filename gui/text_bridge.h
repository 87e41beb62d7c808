// Texts between the model and Qt: Windows-1252 bytes with CR LF between the lines of a
// multi-line box on one side, QString with "\n" on the other, and the caret positions of both.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// A Windows-1252 text as Qt shows it, character for character.
QString ToQString(std::string_view cp1252);

/// A Qt text in Windows-1252; a character that the code page cannot hold becomes '?'.
std::string FromQString(const QString& text);

/// A caption or message for display: CR LF, a lone CR and a lone LF each become "\n".
QString ToDisplayLines(std::string_view cp1252);

/// A text box's text in both forms, with the map between their positions. A single-line box
/// maps character for character; a multi-line box holds each line break as CR LF in the model
/// and as one "\n" in its widget.
class BoxText {
  public:
    /// From the model's text: in a multi-line box CR LF, a lone CR and a lone LF each become
    /// one "\n".
    static BoxText FromModel(std::string_view cp1252, bool multiLine);
    /// From the widget's text: in a multi-line box each line break ("\n", CR LF, a lone CR,
    /// U+2029 or U+2028, as a text document holds them) becomes CR LF; any other character
    /// becomes its Windows-1252 byte, or '?' when the code page has none.
    static BoxText FromWidget(const QString& text, bool multiLine);

    const std::string& Model() const { return model_; }
    const QString& Widget() const { return widget_; }

    /// The widget's position for a model position; one inside a CR LF is the break's.
    int WidgetPosition(int modelPosition) const;
    /// The model's position for a widget position.
    int ModelPosition(int widgetPosition) const;

  private:
    std::string model_;
    QString widget_;
    std::vector<int> modelAt_;  // for each widget position 0..size, the model position
};

}  // namespace stubsmith
