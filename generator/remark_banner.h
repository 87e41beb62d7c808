// The remark banner: comment lines built from the banner template, the user's remark and the
// parameter list, wrapped at the remark width.
#pragma once

#include <string>
#include <string_view>

#include "generator/procedure_model.h"
#include "generator/text_helpers.h"
#include "options/wizard_options.h"

namespace stubsmith {

/// What the banner reads of the wizard's state.
struct RemarkState {
    RemarkPlacement remarkPlacement = RemarkPlacement::kNone;  ///< kNone: the remark alone
    bool addParamDescription = false;                          ///< the parameter list is wanted
    std::string_view remark;             ///< the user's remark, lines joined by CRLF
    ProcType procType = ProcType::kSub;  ///< a Function keeps the text after %L
};

/// The banner text: comment lines, each starting with `tb` and ending with CRLF; empty when
/// there is nothing to show. `paramDescr` is the parameter list ("  name : " CRLF each).
/// Template placeholders are expanded with `context` (the name box is the procedure name).
std::string GetRemarks(std::string_view tb, std::string_view paramDescr, const RemarkState& state,
                       const WizardOptions& options, const TemplateContext& context);

}  // namespace stubsmith
