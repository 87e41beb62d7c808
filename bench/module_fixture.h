// The modules that the insertion benchmarks insert into, and the code they insert.
#pragma once

#include <cstddef>
#include <string>

namespace stubsmith::bench {

/// Generated code as the wizard delivers it: a declaration, then a procedure with its banner.
inline const std::string kInserted =
    "Private mTotal As Long\r\n"
    "\r\n"
    "'------------------------------------------------------------\r\n"
    "' Adds up\r\n"
    "'------------------------------------------------------------\r\n"
    "Public Function Total() As Long\r\n"
    "    Total = mTotal\r\n"
    "End Function\r\n";

/// A module of about `lines` lines: a header, declarations, then procedures with banners,
/// bodies and continued lines, as the environment writes them.
inline std::string ModuleOfLines(std::size_t lines) {
    std::string module =
        "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n\r\n"
        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
        "Private Type TItem\r\n    Name As String\r\nEnd Type\r\n";
    std::size_t count = 7;
    for (int i = 0; count < lines; ++i) {
        const std::string n = std::to_string(i);
        module += "\r\n' Step " + n + "\r\nPrivate Sub Step" + n + "(ByVal a As Long, _\r\n" +
                  "    ByVal b As Long)\r\n    Dim x As Long\r\n    x = a + b\r\n" +
                  "    Rem done\r\nEnd Sub\r\n";
        count += 8;
    }
    return module;
}

}  // namespace stubsmith::bench
