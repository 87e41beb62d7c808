// Texts between the model and Qt.
#include "gui/text_bridge.h"

#include <algorithm>

#include "system/text_encoding.h"

namespace stubsmith {

namespace {

constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kLineSeparator = 0x2028;

char ByteFor(char32_t codePoint) {
    const std::optional<unsigned char> byte = Cp1252FromCodePoint(codePoint);
    return byte ? static_cast<char>(*byte) : '?';
}

}  // namespace

QString ToQString(std::string_view cp1252) {
    QString text;
    text.reserve(static_cast<qsizetype>(cp1252.size()));
    // Every Windows-1252 character lies in the Basic Multilingual Plane: one QChar each.
    for (const char c : cp1252) {
        text.append(
            QChar(static_cast<char16_t>(CodePointFromCp1252(static_cast<unsigned char>(c)))));
    }
    return text;
}

std::string FromQString(const QString& text) { return BoxText::FromWidget(text, false).Model(); }

QString ToDisplayLines(std::string_view cp1252) {
    return BoxText::FromModel(cp1252, true).Widget();
}

BoxText BoxText::FromModel(std::string_view cp1252, bool multiLine) {
    BoxText box;
    box.model_ = std::string(cp1252);
    box.widget_.reserve(static_cast<qsizetype>(cp1252.size()));
    box.modelAt_.reserve(cp1252.size() + 1);
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        box.modelAt_.push_back(static_cast<int>(i));
        const char c = cp1252[i];
        if (multiLine && (c == '\r' || c == '\n')) {
            box.widget_.append(QChar(u'\n'));
            if (c == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
            continue;
        }
        box.widget_.append(
            QChar(static_cast<char16_t>(CodePointFromCp1252(static_cast<unsigned char>(c)))));
    }
    box.modelAt_.push_back(static_cast<int>(cp1252.size()));
    return box;
}

BoxText BoxText::FromWidget(const QString& text, bool multiLine) {
    BoxText box;
    box.widget_ = text;
    box.model_.reserve(static_cast<std::size_t>(text.size()));
    box.modelAt_.reserve(static_cast<std::size_t>(text.size()) + 1);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        box.modelAt_.push_back(static_cast<int>(box.model_.size()));
        const char16_t c = text.at(i).unicode();
        if (multiLine &&
            (c == u'\n' || c == u'\r' || c == kParagraphSeparator || c == kLineSeparator)) {
            box.model_ += "\r\n";
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
                ++i;
                box.modelAt_.push_back(static_cast<int>(box.model_.size()) - 1);
            }
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            // A character outside the code page's plane: one '?' for the pair.
            box.model_ += ByteFor(QChar::surrogateToUcs4(c, text.at(i + 1).unicode()));
            ++i;
            box.modelAt_.push_back(static_cast<int>(box.model_.size()));
            continue;
        }
        box.model_ += QChar::isSurrogate(c) ? '?' : ByteFor(c);
    }
    box.modelAt_.push_back(static_cast<int>(box.model_.size()));
    return box;
}

int BoxText::WidgetPosition(int modelPosition) const {
    // The last widget position that starts at or before the model position.
    const auto at = std::upper_bound(modelAt_.begin(), modelAt_.end(), modelPosition);
    if (at == modelAt_.begin()) return 0;
    return static_cast<int>(at - modelAt_.begin()) - 1;
}

int BoxText::ModelPosition(int widgetPosition) const {
    const int last = static_cast<int>(modelAt_.size()) - 1;
    return modelAt_[static_cast<std::size_t>(std::clamp(widgetPosition, 0, last))];
}

}  // namespace stubsmith
