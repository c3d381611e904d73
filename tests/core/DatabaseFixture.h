// DatabaseFixture: a test world for the client's database: a fresh home folder
// (so Documents/history.db.sqlite starts absent), the run loop and the manual
// clock and the application's alerts reset, and a few direct SQLite peeks that
// do not go through the code under test.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SqliteUtility.h"
#include "tests/support/TempDir.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::main().reset();
        platform::ManualClock::installNew();
        platform::Application::shared().reset();
        root_ = tempDir.path();
        platform::Paths::setHome(root_);
    }

    void TearDown() override {
        platform::Application::shared().reset();
        platform::Clock::install(nullptr);
    }

    std::filesystem::path databasePath() const { return platform::Paths::documents() / SqliteUtility::kDatabaseName; }

    // Puts the bundle's prebuilt database in Documents, as the first start does.
    void installBundleDatabase() {
        std::filesystem::copy_file(std::filesystem::path(KELVARO_SOURCE_DIR) / "resources" / SqliteUtility::kDatabaseName,
                                   databasePath(), std::filesystem::copy_options::overwrite_existing);
    }

    // Runs SQL text directly on the file; true when every statement ran.
    bool exec(const std::string& sql) const {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(databasePath().c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

    // The first column of every row of a query, as text ("NULL" for NULL).
    std::vector<std::string> column(const std::string& sql) const {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_open(databasePath().c_str(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(stmt, 0);
                out.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    int count(const std::string& table) const {
        auto rows = column("select count(*) from " + table);
        return rows.empty() ? -1 : std::stoi(rows.front());
    }

    // "title|message|buttons" of every alert on screen.
    static std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const auto& panel : platform::Application::shared().presentedPanels()) {
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(panel)) {
                std::string text = alert->title() + "|" + alert->message();
                for (int i = 0; i < alert->numberOfButtons(); ++i) text += "|" + alert->buttonTitleAtIndex(i).value_or("");
                out.push_back(text);
            }
        }
        return out;
    }

    platform::test::TempDir tempDir;
    std::filesystem::path root_;
};
