// The table of names found without regard to case.
#include "core/name_table.h"

#include <algorithm>
#include <utility>

#include "core/text.h"

namespace stubsmith {

std::optional<std::uint32_t> NameTable::Insert(std::string_view name, std::uint32_t number) {
    if ((names_.size() + 1) * 2 > slots_.size()) Grow();
    const auto hash = static_cast<std::uint32_t>(HashIgnoringCase(name));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.name == 0) {
            names_.push_back({name, number, hash});
            slot = {hash, static_cast<std::uint32_t>(names_.size())};
            return std::nullopt;
        }
        const Name& held = names_[slot.name - 1];
        if (slot.hash == hash && EqualsIgnoringCase(held.text, name)) return held.number;
    }
}

std::optional<std::uint32_t> NameTable::Find(std::string_view name) const {
    if (slots_.empty()) return std::nullopt;
    const auto hash = static_cast<std::uint32_t>(HashIgnoringCase(name));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].name != 0; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        const Name& held = names_[slot.name - 1];
        if (slot.hash == hash && EqualsIgnoringCase(held.text, name)) return held.number;
    }
    return std::nullopt;
}

void NameTable::Grow() {
    slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::size_t at = names_[i].hash & mask;
        while (slots_[at].name != 0) at = (at + 1) & mask;
        slots_[at] = {names_[i].hash, static_cast<std::uint32_t>(i + 1)};
    }
}

}  // namespace stubsmith
