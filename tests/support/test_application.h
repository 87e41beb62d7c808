// The application object as tests make it: it sees only the variables they give and no
// account, so nothing of the machine running the tests leaks in.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "system/application.h"

namespace stubsmith::test_support {

/// An application object whose environment holds `variables` and nothing else.
inline Application ApplicationWith(std::map<std::string, std::string> variables) {
    return Application(
        [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
            const auto found = variables.find(std::string(name));
            if (found == variables.end()) return std::nullopt;
            return found->second;
        },
        [] { return std::optional<AccountInfo>(); });
}

}  // namespace stubsmith::test_support
