#pragma once
// The embedded driver: one SQLite file per catalog in the data folder, the
// current catalog as "main", the other catalogs a statement names attached
// under their names, statements passed through the T-SQL shim.

#include <ado/Driver.h>
#include <ado/SqliteShim.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace ado::sqlite {

// The few values last used, by key; the least recently used one goes first.
template <class Value>
class RecentlyUsed {
public:
    explicit RecentlyUsed(size_t capacity) : capacity_(capacity) {}

    Value* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        items_.splice(items_.begin(), items_, it->second);
        return &it->second->second;
    }
    Value& put(const std::string& key, Value value) {
        if (Value* v = find(key)) return *v = std::move(value);
        if (items_.size() >= capacity_) {
            index_.erase(items_.back().first);
            items_.pop_back();
        }
        items_.emplace_front(key, std::move(value));
        index_.emplace(key, items_.begin());
        return items_.front().second;
    }
    void clear() {
        index_.clear();
        items_.clear();
    }

private:
    size_t capacity_;
    std::list<std::pair<std::string, Value>> items_;
    std::unordered_map<std::string, typename std::list<std::pair<std::string, Value>>::iterator> index_;
};

class SqliteDriver final : public Driver {
public:
    SqliteDriver() = default;
    ~SqliteDriver() override;

    void open(const ConnectionString& cs) override;
    void create(const ConnectionString& cs) override;
    void close() override;
    std::vector<Result> execute(std::string_view sql, const Params& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    std::string catalog() const override { return catalog_; }
    void attachCatalogs(const std::vector<std::string>& catalogs) override;

private:
    std::string locate(const ConnectionString& cs);   // sets folder_, returns the catalog
    std::filesystem::path catalogFile(const std::string& catalog) const;   // empty when there is none
    void openCatalog(const std::string& catalog);
    void useCatalog(const std::string& catalog);
    void attach(const std::vector<std::string>& needed);
    void registerFunctions(const std::string& schema);
    void refreshSysDatabases();
    void exec(const std::string& sql);
    std::shared_ptr<const Translation> translate(std::string_view sql);
    // `head` is the statement's first word, folded (headWord).
    sqlite3_stmt* prepare(const Statement& st, const std::string& head,
                          std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>& owned);
    Result run(const Statement& st, const Params& params, size_t& next);
    [[noreturn]] void fail(const std::string& context) const;

    sqlite3* db_ = nullptr;
    std::filesystem::path folder_;
    std::string catalog_;                 // as the connection string or "use" named it
    std::list<std::string> attached_;     // lower case, most recently used first
    std::vector<std::string> kept_;       // named by attachCatalogs: never let go
    // A connection runs the same few statements again and again (a save
    // updates one row per schedule): each is translated and prepared once.
    // The statements belong to db_ and go before it is closed.
    RecentlyUsed<std::shared_ptr<const Translation>> translations_{64};
    RecentlyUsed<std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>> statements_{32};
};

}  // namespace ado::sqlite
