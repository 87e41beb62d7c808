// Every fixed text that the program shows to a user, and the sink that shows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stubsmith {

/// Title of every message box.
inline constexpr std::string_view kMessageTitle = "The Stubsmith";

/// Identifier check: empty name, and the tail after the quoted faulty name.
inline constexpr std::string_view kMsgInvalidIdentifierEmpty =
    "Please type a valid VB identificator";
inline constexpr std::string_view kMsgInvalidIdentifierTail = " is not a valid VB identificator";

/// The parameter page, for a property that declares Optional or ParamArray parameters.
inline constexpr std::string_view kMsgPropertyOptionalParameters =
    "Property procedures can't accept Optional or ParamArray parameters";

/// Options file: each is followed by the file's path.
inline constexpr std::string_view kMsgErrorLoadingFile = "Error while loading file ";
inline constexpr std::string_view kMsgErrorSavingFile = "Error while saving file ";
inline constexpr std::string_view kMsgOptionsSaved =
    "Current Options have been correctly saved in SBW.INI file";

/// The wizard's question before it closes with procedures queued or typed.
inline constexpr std::string_view kExitQuestion = "Are you sure you wish to exit?";
/// Delivery into the code window failed; the wizard adds kMsgCopiedInstead on its own line.
inline constexpr std::string_view kMsgInsertFailed = "Unable to add to current code window.";
inline constexpr std::string_view kMsgCopiedInstead =
    "The code has been copied to the Clipboard instead.";

/// The question at Finish when the module that would take the code lies outside the
/// project's folder: the component's name and kMsgOutsideProject, the module's path on a line
/// of its own, and kMsgOutsideQuestion, answered by the three verbs.
inline constexpr std::string_view kMsgOutsideProject = " lies outside the project's folder:";
inline constexpr std::string_view kMsgOutsideQuestion =
    "Write the code there anyway, or copy it to the Clipboard instead?";
inline constexpr std::string_view kVerbWriteOutside = "&Write Outside the Project";
inline constexpr std::string_view kVerbCopyToClipboard = "&Copy to Clipboard";
inline constexpr std::string_view kVerbCancel = "Cancel";
/// The preview's warning about the same module, before Finish: the module's path between the
/// two parts, in the line named as page 12's option reads.
inline constexpr std::string_view kTargetWarningLabel = "Current Code Window";
inline constexpr std::string_view kMsgOutsideWarningHead =
    "the module lies outside the project's folder, at ";
inline constexpr std::string_view kMsgOutsideWarningTail = "; Finish asks before writing there";

/// The icon a message box carries.
enum class MessageIcon { kNone, kExclamation, kInformation, kQuestion };

/// One message that was (or is to be) shown with an OK button.
struct Notice {
    std::string text;
    MessageIcon icon = MessageIcon::kExclamation;

    bool operator==(const Notice&) const = default;
};

/// Receives OK-only messages. The platform's message-box service implements it;
/// the generator collects into a list so that it stays a pure function.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    /// Shows `text` titled kMessageTitle and returns once the user has answered.
    virtual void ShowMessage(std::string_view text, MessageIcon icon) = 0;
};

/// A sink that keeps every message in order.
class CollectingSink final : public MessageSink {
  public:
    void ShowMessage(std::string_view text, MessageIcon icon) override;
    std::vector<Notice> notices;
};

}  // namespace stubsmith
