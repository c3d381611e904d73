// SqliteStatement: prepare, bind, step and typed column reads over sqlite3_stmt.
#include "core/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

// Carries one SQLite statement from its text to typed column reads and owns the handle. prepare
// gives nothing for a null connection, text that does not compile, or text without a statement, so
// an object starts with a live handle. Call bindAll before the first step, then read columns only
// while the latest step returned Row. Destruction or move assignment finalizes the handle, which
// must happen before the connection is closed.
std::optional<SqliteStatement> SqliteStatement::prepare(sqlite3* db, Sql sql) {
    if (db == nullptr) {
        return std::nullopt;
    }
    sqlite3_stmt* stmt = nullptr;
    const std::string_view text = sql.text();
    if (sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK ||
        stmt == nullptr) {
        // Finalizing a null handle does nothing, so both failures share this path.
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    return SqliteStatement(stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this test, self-assignment would finalize the handle and then keep it.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

bool SqliteStatement::bindAll(const Bindings& values) {
    // Too few values would otherwise leave parameters NULL unnoticed.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(stmt_)) {
        return false;
    }
    // SQLite numbers parameters from 1, but columns from 0.
    int index = 1;
    for (const Binding& value : values) {
        int rc = SQLITE_OK;
        if (const auto* i = std::get_if<int64_t>(&value)) {
            rc = sqlite3_bind_int64(stmt_, index, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(stmt_, index, *d);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the values may go before the step.
            rc = sqlite3_bind_text64(stmt_, index, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(stmt_, index);
        }
        if (rc != SQLITE_OK) {
            return false;
        }
        ++index;
    }
    return true;
}

SqliteStatement::Step SqliteStatement::step() {
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW:
            return Step::Row;
        case SQLITE_DONE:
            return Step::Done;
        default:
            return Step::Failed;
    }
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string SqliteStatement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name != nullptr ? std::string(name) : std::string();
}

// Ask before textAt: a NULL reads there as empty text, and as 0 in intAt and doubleAt.
bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string SqliteStatement::textAt(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr) {
        return {};
    }
    // The length is asked after the text, so it counts UTF-8 bytes and embedded zeros survive.
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t SqliteStatement::intAt(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::doubleAt(int column) const { return sqlite3_column_double(stmt_, column); }
