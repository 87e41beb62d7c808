// Message collection.
#include "core/messages.h"

namespace stubsmith {

void CollectingSink::ShowMessage(std::string_view text, MessageIcon icon) {
    notices.push_back(Notice{std::string(text), icon});
}

}  // namespace stubsmith
