// A table of names found without regard to case, for the many names of a large project.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace stubsmith {

/// Names, each with a number, found as EqualsIgnoringCase compares them. The table holds
/// views: the texts of the names must outlive it. Nothing is allocated for each name: the
/// names lie in one array, and an open table of their hashes finds them.
class NameTable {
  public:
    /// The number of `name` when the table holds it already (and it stays); else `name` is
    /// added with `number`, and the result is empty.
    std::optional<std::uint32_t> Insert(std::string_view name, std::uint32_t number);
    /// The number of `name`, when the table holds it.
    std::optional<std::uint32_t> Find(std::string_view name) const;
    /// How many names it holds.
    std::size_t Size() const { return names_.size(); }

  private:
    struct Name {
        std::string_view text;
        std::uint32_t number = 0;
        std::uint32_t hash = 0;
    };
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t name = 0;  // in names_, from 1; 0 when the slot is free
    };
    void Grow();

    std::vector<Name> names_;
    std::vector<Slot> slots_;
};

}  // namespace stubsmith
