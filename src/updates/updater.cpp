/*
 * Finds one release and fetches its package. `check` walks the configured endpoints until one
 * gives a usable manifest, picks the entry for this package kind and compares versions; the record
 * it returns is the input of `download_and_verify`. That second step holds the whole package in
 * memory and returns it after the signature, and then the package's own version, have been
 * checked.
 */
#include "updates/updater.hpp"

#include <nlohmann/json.hpp>

#include "config/bounded_json.hpp"
#include "updates/http_status.hpp"
#include "updates/minisign.hpp"
#include "updates/package_version_check.hpp"
#include "updates/release_manifest.hpp"

namespace kiv::updates {
namespace {

constexpr const char* kNoManifest = "Could not fetch a valid release JSON from the remote";
constexpr const char* kBodyUnreadable = "error decoding response body";

bool success_status(long status) { return status >= 200 && status <= 299; }

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  // Whole mebibytes are shortened and other sizes stay exact: 1048576 gives `1 MiB`, 1572864 gives
  // `1572864 bytes`.
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

Error too_large(const std::string& what, std::uint64_t limit) {
  return Error{what + " is larger than the limit of " + size_text(limit) + "; it was not downloaded."};
}

}  // namespace

// `client_` reads `inputs_` after the argument was moved into it, so `inputs_` must stay declared
// before `client_`.
Updater::Updater(UpdaterSettings settings, config::SemVer currentVersion, UpdaterInputs inputs)
    : settings_(std::move(settings)),
      current_(std::move(currentVersion)),
      inputs_(std::move(inputs)),
      client_(inputs_.trust) {}

Result<std::optional<UpdateRecord>> Updater::check() const {
  const HttpHeaders headers;  // the program sets none of its own
  std::optional<Error> remembered;
  std::optional<ReleaseManifest> manifest;

  // Endpoints are tried in order. After a failed request or a manifest that does not parse, the
  // error is remembered and the next one is asked; an oversized or unreadable body ends the check.
  for (const std::string& endpoint : settings_.endpoints) {
    auto response = client_.get(HttpRequest{endpoint, headers, "application/json", kMaxManifestBytes});
    if (!response) {
      // Without a client no endpoint can be asked.
      if (response.error() == HttpClient::kBuilderError) return Error{response.error()};
      remembered = Error{response.error()};
      continue;
    }
    const HttpResponse& r = response.value();
    // 204 stands for no update and ends the check, even when an earlier endpoint failed.
    if (r.status == 204) return std::optional<UpdateRecord>{};
    // This is not remembered: if each endpoint answers 404, the check ends with `kNoManifest`,
    // while an earlier connection error would still be the one reported.
    if (!success_status(r.status)) continue;
    if (r.tooLarge) return too_large("The release manifest", kMaxManifestBytes);
    if (r.bodyFailed) return Error{kBodyUnreadable};
    auto json = config::read_bounded_json(
        std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()));
    if (!json) {
      if (json.error() == config::kNotJson) return Error{kBodyUnreadable};
      return Error{std::string(kBodyUnreadable) + ": the release manifest is " + json.error()};
    }
    auto parsed = parse_release_manifest(std::move(json.value()));
    if (!parsed) {
      remembered = Error{parsed.error()};
      continue;
    }
    // Without this, the error of an earlier endpoint would fail the check below although this one
    // answered.
    remembered.reset();
    manifest = std::move(parsed.value());
    break;
  }
  if (remembered) return *remembered;
  if (!manifest) return Error{kNoManifest};

  // A manifest without an entry for this program fails even when it offers
  // nothing newer.
  auto entry = choose_release_entry(*manifest, platform_candidates(inputs_.packageKind));
  if (!entry) return Error{entry.error()};
  if (!is_newer_release(manifest->version, current_)) return std::optional<UpdateRecord>{};

  UpdateRecord record;
  record.version = config::to_string(manifest->version);
  record.currentVersion = config::to_string(current_);
  record.notes = manifest->notes;
  record.pubDate = manifest->pubDate;
  record.manifest = std::move(manifest->json);
  record.downloadUrl = std::move(entry.value().url);
  record.signature = std::move(entry.value().signature);
  record.headers = headers;
  record.replacedFile = inputs_.programFile;
  record.packageKind = inputs_.packageKind;
  return std::optional<UpdateRecord>(std::move(record));
}

Result<std::vector<std::uint8_t>> Updater::download_and_verify(const UpdateRecord& record,
                                                               const BodyProgress& onChunk,
                                                               const std::function<void()>& onFinish) const {
  auto response = client_.get(
      HttpRequest{record.downloadUrl, record.headers, "application/octet-stream", settings_.maxPackageBytes}, onChunk);
  if (!response) return Error{response.error()};
  HttpResponse& r = response.value();
  // The status comes first, so the body of an error page is neither taken for a package nor
  // reported as too large.
  if (!success_status(r.status)) {
    return Error{"`Download request failed with status: " + http_status_text(r.status) + "`"};
  }
  if (r.tooLarge) return too_large("The update package", settings_.maxPackageBytes);
  if (r.bodyFailed) return Error{kBodyUnreadable};
  if (onFinish) onFinish();
  // The signature covers the body, so this needs the complete bytes. The comment it yields goes
  // into the version check that follows.
  auto comment = verified_trusted_comment(settings_.publicKey, record.signature, r.body);
  if (!comment) return Error{comment.error()};
  // The signature binds the bytes only: the package must also be the release
  // that the (unsigned) manifest offers.
  const auto offered = config::parse_semver(record.version);
  if (!offered) return Error{"invalid semantic version `" + record.version + "`"};
  if (Status s = check_package_version(record.packageKind, r.body, comment.value(), *offered, current_); !s) {
    return Error{s.error()};
  }
  // `r` refers into `response`, so without the move the whole package would be copied.
  return std::move(r.body);
}

}  // namespace kiv::updates
