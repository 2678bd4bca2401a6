#pragma once
// makeover-collector's server: receives the publisher SDK's records and its A/B-configuration request
// on this machine, so a run of the game can be looked at afterwards with sqlite3.
//
// Every record path takes a POST of the sender's wrapper, {"MessageType", "URL", "Data"}, whose Data is
// the record's own JSON. A body of the right shape is stored in the record type's table (one column per
// field of the record, plus when it arrived and the record's JSON as sent) and committed before the
// answer "SS" goes back; a body of any other shape is answered 400 and logged, and nothing is stored.
// The A/B gateway answers every request that names its game ("Game-Id") with the configured reply and
// keeps the request's body in the table "AbRequest".
//
// Connections are kept alive, so a sender posting a whole queue uses one connection for it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace makeover::collector {

/// The record paths and the gateway path the collector serves.
inline constexpr std::string_view kGatewayPath = "/kapigateway/abtestingservice/rmconfigs/getRemoteConfigsByFilters";

enum class FieldKind { Text, Integer, Real };

struct RecordField {
  std::string_view name;
  FieldKind kind;
};

/// One record type: its endpoint path, its type name (the wrapper's MessageType and the table's name)
/// and its fields in the record's order (the shared base fields first).
struct RecordType {
  std::string_view path;
  std::string_view typeName;
  std::vector<RecordField> fields;
  /// The action record's fields are its sender's own: only the wrapper and the base fields it carries
  /// are checked, and its JSON is kept whole.
  bool openFields = false;
};

/// Every record type the collector stores, in path order.
const std::vector<RecordType>& RecordTypes();

struct CollectorSettings {
  std::string host = "127.0.0.1";
  int port = 0;             ///< 0: any free port (see Port())
  std::string dbPath;       ///< the SQLite file the records go to (made if absent)
  std::string configsPath;  ///< the gateway's reply, a ReceiveConfig JSON file; empty: no configs
  std::string tlsCert;      ///< both set: HTTPS with this certificate and key (PEM files)
  std::string tlsKey;
  int keepAliveMaxCount = 1000;  ///< requests one kept-alive connection may carry
};

/// Checks a record body against its type. Empty when it has the right shape, else why not.
std::string CheckRecordBody(const RecordType& type, std::string_view body);

class CollectorServer {
 public:
  explicit CollectorServer(CollectorSettings settings);
  ~CollectorServer();
  CollectorServer(const CollectorServer&) = delete;
  CollectorServer& operator=(const CollectorServer&) = delete;

  /// Opens the database, reads the configs file, binds and serves on a thread of its own. False when
  /// any of that fails (Error() says why; it is logged too).
  bool Start();
  /// Stops serving, waits for requests under way and closes the database. Every answered record is
  /// already committed.
  void Stop();

  int Port() const { return port_; }
  const std::string& Error() const { return error_; }
  /// Records stored since Start() (kept after Stop()).
  std::uint64_t Stored() const;
  /// Bodies refused since Start() (kept after Stop()).
  std::uint64_t Refused() const;

 private:
  struct Impl;
  CollectorSettings settings_;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::string error_;
  std::atomic<std::uint64_t> stored_{0};
  std::atomic<std::uint64_t> refused_{0};
};

}  // namespace makeover::collector
