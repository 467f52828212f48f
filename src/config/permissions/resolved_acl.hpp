#pragma once
// The resolved command table: which plug-in commands the pages may call, from
// which windows and origins, and the scopes that limit what they touch.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/permissions/glob_pattern.hpp"
#include "config/permissions/records.hpp"

namespace kiv::config {

// Where a call comes from: one of the program's own pages, or a page loaded
// from the given URL.
struct ExecutionOrigin {
  struct Local {
    bool operator==(const Local&) const = default;
  };
  struct Remote {
    std::string url;
    bool operator==(const Remote&) const = default;
  };
  std::variant<Local, Remote> kind;

  static ExecutionOrigin local() { return {Local{}}; }
  static ExecutionOrigin remote(std::string url) { return {Remote{std::move(url)}}; }
  bool isLocal() const { return std::holds_alternative<Local>(kind); }

  bool operator==(const ExecutionOrigin&) const = default;
};

// Where a grant admits calls from. A remote grant carries the URL pattern that
// the calling page's URL must match, parsed once.
struct GrantOrigin {
  struct Local {
    bool operator==(const Local&) const = default;
  };
  struct Remote {
    GlobPattern urlPattern;
    bool operator==(const Remote&) const = default;
  };
  std::variant<Local, Remote> kind;

  bool admits(const ExecutionOrigin& call) const;
  bool operator==(const GrantOrigin&) const = default;
};

struct CommandGrant {
  GrantOrigin origin;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
  std::optional<std::uint64_t> scopeId;

  // Origin agrees, and a webview pattern matches the webview label or a
  // window pattern matches the window label.
  bool admits(std::string_view window, std::string_view webview,
              const ExecutionOrigin& origin) const;
  bool operator==(const CommandGrant&) const = default;
};

// Resolved scope values; unlike ScopeRules both lists are always there.
struct ScopeGrant {
  ScopeList allow;
  ScopeList deny;

  bool operator==(const ScopeGrant&) const = default;
};

struct ResolvedAcl {
  OrderedMap<std::vector<CommandGrant>> allowedCommands;
  OrderedMap<std::vector<CommandGrant>> deniedCommands;
  std::map<std::uint64_t, ScopeGrant> commandScopes;
  OrderedMap<ScopeGrant> globalScopes;
  bool checkAppCommands = false;

  bool operator==(const ResolvedAcl&) const = default;
};

// Builds the literal table: 108 admitted commands, no denied commands, no
// command scopes, the "fs" and "opener" global scopes. Throws
// std::runtime_error if a window pattern fails to parse.
ResolvedAcl build_resolved_acl();

}  // namespace kiv::config
