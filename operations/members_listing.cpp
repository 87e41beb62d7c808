// The members listing written for people and for programs.
#include <string>

#include "core/text.h"
#include "operations/stub_operations.h"
#include "system/text_encoding.h"

namespace stubsmith {

namespace {

// A JSON string of a Windows-1252 text.
std::string Quoted(std::string_view cp1252) {
    // Converted before escaping: in UTF-8 each byte of a character beyond ASCII is 0x80 or more,
    // so the loop below can go byte by byte and never mistakes part of a character for a quote or
    // a backslash.
    const std::string utf8 = Cp1252ToUtf8(cp1252);
    std::string out = "\"";
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 on are negative and would pass the `< 0x20` test
        // below as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The words JSON uses, unquoted; std::to_string would give 1 or 0.
std::string Bool(bool value) { return value ? "true" : "false"; }

// One member as an object on a single line, without a comma or line break after it: List adds
// those. The keys must stay those of "member" in MembersSchema, which allows no others.
std::string MemberJson(const ListedMember& m, std::string_view indent) {
    std::string out = std::string(indent) + "{\"name\": " + Quoted(m.name) +
                      ", \"procedure\": " + Quoted(m.procedure) + ", \"kind\": " + Quoted(m.kind) +
                      ", \"declaration\": " + Quoted(m.declaration) + ", \"done\": " + Bool(m.done);
    // Left out when empty rather than written as an empty text; the schema does not require it.
    if (!m.note.empty()) out += ", \"note\": " + Quoted(m.note);
    return out + "}";
}

// Writes the items one to a line, `each` supplying the indent and text of an item. An empty list
// comes back complete, as "[]", but one with items ends after the last line break with its bracket
// still open. The caller must then add the closing bracket, since only it knows the indent that
// belongs before it.
template <typename T, typename F>
std::string List(const std::vector<T>& items, F each) {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += each(items[i]);
        // JSON allows no comma after the last element, so that one gets the line break alone.
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    return out;
}

// List for members nested in an interface or event source, closed here: `indent` goes before each
// member and `closing` before the bracket. With six and four spaces, the bracket lines up with the
// object that holds the array.
std::string Members(const std::vector<ListedMember>& members, std::string_view indent,
                    std::string_view closing) {
    std::string text = List(members, [&](const ListedMember& m) { return MemberJson(m, indent); });
    // The test must match List's own: an empty list is closed already, and a second bracket would
    // break the JSON.
    if (!members.empty()) text += std::string(closing) + "]";
    return text;
}

}  // namespace

// Lists interfaces, then event sources, then fields, each entry marked [x] when the module has its
// procedure or property and [ ] when not. The component's name, the line numbers and the warnings
// are written by MembersJson alone.
std::string MembersText(const MembersListing& listing) {
    std::string out;
    // The one place where text becomes UTF-8. Pieces are joined in Windows-1252 and converted
    // once, so nothing already in UTF-8 may be passed in, or it would be converted twice.
    const auto line = [&out](std::string_view text) {
        out += Cp1252ToUtf8(text);
        out += '\n';
    };
    for (const ListedInterface& i : listing.interfaces) {
        // An interface from outside the project gets this single line; its members are not looked
        // at.
        if (!i.inProject) {
            line("Implements " + i.name + ": not in the project (a type library's)");
            continue;
        }
        line("Implements " + i.name + ":");
        for (const ListedMember& m : i.members) {
            line(std::string(m.done ? "  [x] " : "  [ ] ") + m.declaration +
                 (m.note.empty() ? "" : "  (" + m.note + ")"));
        }
    }
    for (const ListedEventSource& s : listing.eventSources) {
        // For a control this reads "Events of cmdOK (VB.CommandButton, control):". A source that
        // is not known has the remark after the colon, and whatever events it carries are still
        // listed.
        line("Events of " + s.object + " (" + s.type + ", " + s.source +
             (s.controlArray ? ", control array" : "") +
             "):" + (s.known ? "" : " not known (no class of the project, in no table)"));
        for (const ListedMember& m : s.events) {
            line(std::string(m.done ? "  [x] " : "  [ ] ") + m.declaration +
                 (EqualsIgnoringCase(m.name, s.defaultEvent) ? "  (default)" : "") +
                 (m.note.empty() ? "" : "  (" + m.note + ")"));
        }
    }
    // Interfaces and event sources each bring a heading of their own; fields share this one, which
    // is left out when there are none.
    if (!listing.fields.empty()) line("Fields:");
    for (const ListedField& f : listing.fields) {
        // A field m_Name of type String, with property Name and access Let, reads "[ ] m_Name As
        // String -> Property Get/Let Name" while it has no property.
        line(std::string(f.hasProperty ? "  [x] " : "  [ ] ") + f.field + " As " + f.type +
             " -> Property Get/" + f.access + " " + f.property +
             (f.renamedTo.empty() ? "" : ", the field becoming Private " + f.renamedTo) +
             (f.note.empty() ? "" : "  (" + f.note + ")"));
    }
    return out;
}

// The listing as one JSON object, put together by hand with its keys in a fixed order. Every text
// from the listing must go through Quoted, which both escapes it and converts it to UTF-8; numbers
// and truth values go in bare. Names, required keys and value types have to agree with
// MembersSchema, so a change here needs the same change there.
std::string MembersJson(const MembersListing& listing) {
    std::string out = "{\n  \"component\": " + Quoted(listing.component) + ",\n";
    out += "  \"interfaces\": " + List(listing.interfaces, [](const ListedInterface& i) {
               return "    {\"name\": " + Quoted(i.name) + ", \"line\": " + std::to_string(i.line) +
                      ", \"inProject\": " + Bool(i.inProject) +
                      ", \"members\": " + Members(i.members, "      ", "    ") + "}";
           });
    // Closes what List left open, and only when there were items; the same holds for the three
    // arrays below.
    if (!listing.interfaces.empty()) out += "  ]";
    // Each section opens with the comma that parts it from the one before, so no section needs to
    // know whether another follows.
    out += ",\n  \"eventSources\": " + List(listing.eventSources, [](const ListedEventSource& s) {
               return "    {\"object\": " + Quoted(s.object) + ", \"type\": " + Quoted(s.type) +
                      ", \"source\": " + Quoted(s.source) +
                      ", \"controlArray\": " + Bool(s.controlArray) +
                      ", \"known\": " + Bool(s.known) +
                      ", \"defaultEvent\": " + Quoted(s.defaultEvent) +
                      ", \"events\": " + Members(s.events, "      ", "    ") + "}";
           });
    if (!listing.eventSources.empty()) out += "  ]";
    out += ",\n  \"fields\": " + List(listing.fields, [](const ListedField& f) {
               // Built up in a variable because the last two keys depend on the field.
               std::string item =
                   "    {\"field\": " + Quoted(f.field) + ", \"type\": " + Quoted(f.type) +
                   ", \"property\": " + Quoted(f.property) + ", \"access\": " + Quoted(f.access) +
                   ", \"public\": " + Bool(f.isPublic) +
                   ", \"hasProperty\": " + Bool(f.hasProperty) +
                   ", \"line\": " + std::to_string(f.line);
               // Present only for a field that would get a new name; a reader must take a missing
               // key as no renaming.
               if (!f.renamedTo.empty()) item += ", \"renamedTo\": " + Quoted(f.renamedTo);
               if (!f.note.empty()) item += ", \"note\": " + Quoted(f.note);
               return item + "}";
           });
    if (!listing.fields.empty()) out += "  ]";
    out += ",\n  \"warnings\": " +
           List(listing.warnings, [](const std::string& w) { return "    " + Quoted(w); });
    if (!listing.warnings.empty()) out += "  ]";
    return out + "\n}\n";
}

// The schema that MembersJson's output follows. Its objects refuse unknown keys, so a key added to
// the output but not here makes every listing that carries it invalid. "note" and "renamedTo" are
// described but not required, as they are written only when filled. The view points to a string
// literal and stays valid for the whole run.
std::string_view MembersSchema() {
    // The brace follows the opening parenthesis directly because a raw string keeps every
    // character: a line break between them would become the first byte of the schema.
    return R"({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "$id": "https://stubsmith.invalid/members.schema.json",
  "title": "What stubsmith-cli members lists for one module",
  "type": "object",
  "required": ["component", "interfaces", "eventSources", "fields", "warnings"],
  "additionalProperties": false,
  "$defs": {
    "member": {
      "type": "object",
      "required": ["name", "procedure", "kind", "declaration", "done"],
      "additionalProperties": false,
      "properties": {
        "name": {"type": "string", "description": "the member or event: Area, Click"},
        "procedure": {"type": "string", "description": "the stub's procedure: IShape_Area, cmdOK_Click"},
        "kind": {"enum": ["Sub", "Function", "Property Get", "Property Let", "Property Set"]},
        "declaration": {"type": "string", "description": "the stub's declaration lines, CR LF between the lines of an #If"},
        "done": {"type": "boolean", "description": "the module has the procedure already"},
        "note": {"type": "string", "description": "why it is not written, or how the module's procedure differs"}
      }
    }
  },
  "properties": {
    "component": {"type": "string"},
    "interfaces": {
      "type": "array",
      "items": {
        "type": "object",
        "required": ["name", "line", "inProject", "members"],
        "additionalProperties": false,
        "properties": {
          "name": {"type": "string", "description": "as the Implements line names it"},
          "line": {"type": "integer", "minimum": 1},
          "inProject": {"type": "boolean", "description": "false: a type library's interface, out of scope"},
          "members": {"type": "array", "items": {"$ref": "#/$defs/member"}}
        }
      }
    },
    "eventSources": {
      "type": "array",
      "items": {
        "type": "object",
        "required": ["object", "type", "source", "controlArray", "known", "defaultEvent", "events"],
        "additionalProperties": false,
        "properties": {
          "object": {"type": "string", "description": "cmdOK, m_oSocket, Form, Class, Workbook"},
          "type": {"type": "string", "description": "VB.CommandButton, a class of the project, Form ..."},
          "source": {"enum": ["module", "control", "withevents"]},
          "controlArray": {"type": "boolean", "description": "its handlers take Index As Integer first"},
          "known": {"type": "boolean", "description": "false: a control or class of another library, whose events are not known"},
          "defaultEvent": {"type": "string", "description": "written when no event is named; empty: every event not handled"},
          "events": {"type": "array", "items": {"$ref": "#/$defs/member"}}
        }
      }
    },
    "fields": {
      "type": "array",
      "items": {
        "type": "object",
        "required": ["field", "type", "property", "access", "public", "hasProperty", "line"],
        "additionalProperties": false,
        "properties": {
          "field": {"type": "string", "description": "m_Name, or this.Name for a member of a Private Type variable"},
          "type": {"type": "string"},
          "property": {"type": "string", "description": "the property's name, from PrivatePropTemplate"},
          "access": {"enum": ["Let", "Set", "Let and Set"]},
          "public": {"type": "boolean"},
          "hasProperty": {"type": "boolean"},
          "line": {"type": "integer", "minimum": 1},
          "renamedTo": {"type": "string", "description": "a Public field's name once encapsulate --field makes it Private; its property takes the field's own name"},
          "note": {"type": "string"}
        }
      }
    },
    "warnings": {"type": "array", "items": {"type": "string"}}
  }
}
)";
}

}  // namespace stubsmith
