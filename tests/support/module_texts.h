// Module texts that more than one test inserts into or inserts: a class header as VB6 writes
// it, generated code (a declaration, a procedure with its banner, a bare Sub), and LF line
// ends.
#pragma once

#include <string>

namespace stubsmith::test_support {

inline const std::string kClassHeaderVb6 =
    "VERSION 1.0 CLASS\r\n"
    "BEGIN\r\n"
    "  MultiUse = -1  'True\r\n"
    "  Persistable = 0  'NotPersistable\r\n"
    "  DataBindingBehavior = 0  'vbNone\r\n"
    "  DataSourceBehavior  = 0  'vbNone\r\n"
    "  MTSTransactionMode  = 0  'NotAnMTSObject\r\n"
    "END\r\n"
    "Attribute VB_Name = \"CItem\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = True\r\n"
    "Attribute VB_PredeclaredId = False\r\n"
    "Attribute VB_Exposed = True\r\n";

/// The module-level declaration of generated code.
inline const std::string kDeclarationPart = "Private mTotal As Long\r\n";
/// The procedure of generated code, with the blank line and the banner before it.
inline const std::string kFunctionPart =
    "\r\n"
    "' Adds up\r\n"
    "Public Function Total() As Long\r\n"
    "    Total = mTotal\r\n"
    "End Function\r\n";
inline const std::string kSub = "Public Sub Clear()\r\nEnd Sub\r\n";

/// `text` with LF line ends, as a module kept in version control may have them.
inline std::string WithLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

}  // namespace stubsmith::test_support
