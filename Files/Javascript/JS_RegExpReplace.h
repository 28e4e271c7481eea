// The replace algorithms of String.prototype.replace: finding the matches, expanding replacement templates and
// building the result. Every match of a global replace is replaced, however many there are.
#pragma once

#include "Files/Javascript/JS_RegExp.h"

#include <functional>
#include <string>
#include <vector>

// Appends the expansion of a replacement template for one match: $$ a dollar sign, $& the match, $` the text before
// it, $' the text after it; with group references, $d the text of pair d (nothing when d is not below the pair
// count; with 10 or more pairs a second digit makes a two-digit reference). Any other dollar sign stays as it is.
void JS_RegExp_ExpandTemplate(std::string& out, const char* replacement, const char* subject, int length,
                              const SJSMatchRecord& match, bool groupReferences);

// The matches a RegExp replace works on: one search from 0, or for a global pattern every match, each next search
// starting at the previous match's end (one further when that match was empty at its search start).
std::vector<SJSMatchRecord> JS_RegExp_FindForReplace(const SJSPattern& pattern, const char* subject, int length,
                                                     bool global);

// The first occurrence of search in subject at the start of a character (compared as decoded characters), as a
// one-pair match record. False when there is none (and always in an empty subject).
bool JS_Text_FindForReplace(const char* subject, const char* search, SJSMatchRecord* match);

// Appends the replacement of one match; false when it could not be made (an exception is pending).
using JSReplacer = std::function<bool(const SJSMatchRecord& match, std::string& out)>;

// The subject with every match replaced, the text between matches kept, into out (sized to fit). False when a
// replacement failed; out is then incomplete.
bool JS_RegExp_BuildReplaced(const char* subject, int length, const std::vector<SJSMatchRecord>& matches,
                             const JSReplacer& replacer, std::string* out);
