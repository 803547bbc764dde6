#pragma once
// The schema and seed texts of demo/sql, compiled in by the build.

namespace demo::sql {
extern const char* const account_schema;
extern const char* const account_seed;
extern const char* const system_schema;
extern const char* const system_seed;
extern const char* const report_schema;
extern const char* const report_seed;
}  // namespace demo::sql
