// SqliteStatement: one prepared SQLite statement, finalized when the object dies.
// Values reach the statement only through bind calls, never through its text;
// the text itself is a SqliteStatement::Sql, which can only be made from text
// fixed when the program is built, so no caller can splice outside data into
// it. Reads are typed: a NULL column reads as "" or 0. A statement belongs to
// the connection it was prepared on and is used on one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    // Statement text known at compile time (a literal or a constexpr pointer).
    class Sql {
    public:
        consteval Sql(const char* text) : text_(text) {}
        std::string_view text() const { return text_; }

    private:
        const char* text_;
    };

    // A value bound to one placeholder: NULL, an integer, a real or a text.
    using Binding = std::variant<std::monostate, int64_t, double, std::string>;
    using Bindings = std::vector<Binding>;

    enum class Step { Row, Done, Failed };

    // Compiles the statement on the connection; nothing when SQLite refuses it
    // (syntax, a missing table, a busy schema).
    static std::optional<SqliteStatement> prepare(sqlite3* db, Sql sql);

    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    ~SqliteStatement();

    // Binds the values to placeholders 1, 2, ... in order. False when a bind
    // fails or the count differs from the statement's placeholders.
    bool bindAll(const Bindings& values);

    // Runs the statement up to its next row, or to its end.
    Step step();
    // Steps once and answers true when the statement ran to its end.
    bool execute() { return step() == Step::Done; }

    // Columns of the current row, counted from 0.
    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(int column) const;
    std::string textAt(int column) const;
    int64_t intAt(int column) const;
    double doubleAt(int column) const;

private:
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}

    sqlite3_stmt* stmt_ = nullptr;
};
