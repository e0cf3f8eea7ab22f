#pragma once
namespace numerov::api {
// The program's version text, as its banner and results file show it.
const char* version_text();
}  // namespace numerov::api
