/*
 * Loads config.json through parsing, migration and cleaning, falling back to a leftover temporary
 * file or to the defaults. A save writes the whole text to config.json.tmp and then renames it
 * over config.json, so a stop half way leaves the old file or a complete new one. Loading and
 * saving share one flag, holds_unread_file_: a load sets it when settings it could not read may
 * still be in place, and the next save then moves those to config.json.broken before replacing
 * them.
 */
#include "config/config_file.h"

#include "base/json.h"
#include "base/text.h"
#include "config/config_json.h"
#include "config/log.h"

namespace orvella {
namespace {

// Works on its own copy of the path and swaps `.json` for `.json.tmp`, so the result lies in the
// same folder and a rename can replace the real file.
Path temp_path(Path path) { return path.replace_extension("json.tmp"); }
Path broken_path(Path path) { return path.replace_extension("json.broken"); }

LoadedConfig defaults_because(ConfigLoadOutcome::Code code) { return {config_default(), {code}}; }

LoadedConfig recover_interrupted_save(const Path& path) {
  const auto bytes = read_file(temp_path(path));
  const auto parsed = bytes ? parse_config_bytes(*bytes) : std::nullopt;
  // A save cut off while writing leaves text that does not parse, which counts the same as no file
  // at all.
  if (!parsed) return defaults_because(ConfigLoadOutcome::Missing);

  const auto renamed = rename_file(temp_path(path), path);
  log_line("setup",
           "① 설정 파일(config.json)이 없어 저장 중 남은 임시 파일(config.json.tmp)에서 되살렸다 — "
           "이름 돌려놓기 {}",
           renamed ? "됨" : fmt::format("못 함({}) · 다음 저장이 다시 쓴다", renamed.error().text));
  // The recovered settings are used even if the rename failed.
  return {parsed->config, {ConfigLoadOutcome::FromTemp, parsed->schema}};
}

}  // namespace

std::optional<ParsedConfig> parse_config_bytes(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // deserialize_config refuses a text that starts with this mark, so it has to go first.
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  auto config = deserialize_config(bytes);
  if (!config) return std::nullopt;
  // Taken before migration overwrites it; load_config compares it with the current schema to
  // decide whether to save again.
  const std::uint32_t schema = config->schema;
  migrate_config(*config);
  sanitize_config(*config);
  return ParsedConfig{std::move(*config), schema};
}

std::string describe_config_load_outcome(const ConfigLoadOutcome& outcome) {
  // Reads "5" for a current file and "3→5" for a migrated one. The outcomes that fall back to the
  // defaults return texts of their own below.
  std::string schema = outcome.schema == kConfigSchema
                           ? fmt::format("{}", outcome.schema)
                           : fmt::format("{}→{}", outcome.schema, kConfigSchema);
  switch (outcome.code) {
    case ConfigLoadOutcome::Loaded:
      break;
    case ConfigLoadOutcome::FromTemp:
      return fmt::format("{}(임시 파일에서 되살림)", schema);
    case ConfigLoadOutcome::Missing:
      return fmt::format("없음→{}(기본값)", kConfigSchema);
    case ConfigLoadOutcome::Broken:
      return fmt::format("깨짐→{}(기본값 · .broken 으로 치움)", kConfigSchema);
    case ConfigLoadOutcome::NoFolder:
      return fmt::format("폴더 없음→{}(기본값)", kConfigSchema);
  }
  return schema;
}

LoadedConfig ConfigFile::load_config() {
  log_line("setup", "① 설정 읽기 시작");
  const LoadedConfig loaded = read_or_recover();
  const auto& [config, outcome] = loaded;
  const std::string outcome_text = describe_config_load_outcome(outcome);
  log_line(
      "setup",
      "① 설정 읽기 끝 — schema={} first_run_done={} autostart={} tray_minimize={} 입력 장치={}",
      outcome_text, config.first_run_done, config.autostart, config.tray_minimize,
      in_quotes(config.input_device));

  // Outcomes without a file carry schema 0, which would pass the test below and write the defaults
  // to disk on a first start.
  const bool from_file =
      outcome.code == ConfigLoadOutcome::Loaded || outcome.code == ConfigLoadOutcome::FromTemp;
  // A file with a newer schema is left as it is, and so is one without a schema, which reads as
  // the current one.
  if (from_file && outcome.schema < kConfigSchema) {
    if (const auto saved = save_config(config)) {
      log_line("setup", "① 설정 파일을 schema {} 로 다시 저장({})", kConfigSchema, outcome_text);
    } else {
      log_and_print(
          "setup",
          "설정 파일을 schema {} 로 다시 저장하지 못했습니다: {} — 다음에 켤 때 다시 옮긴다",
          kConfigSchema, saved.error());
    }
  }
  return loaded;
}

Result<> ConfigFile::save_config(const AppConfig& config) {
  const auto path = config_file_path();
  if (!path) return fail(path.error());

  const Path temp = temp_path(*path);
  if (const auto written = write_file(temp, pretty_json_text(serialize_config(config))); !written) {
    return fail("설정을 쓰지 못했습니다: {}", written.error().text);
  }
  if (holds_unread_file_) {
    if (const auto kept = rename_file(*path, broken_path(*path));
        !kept && !kept.error().not_found) {
      return fail("설정을 바꾸지 못했습니다: {}", kept.error().text);
    }
    holds_unread_file_ = false;
  }
  // If this fails after the unread file was moved, the complete temporary file remains and the
  // next load recovers from it.
  if (const auto replaced = rename_file(temp, *path); !replaced) {
    return fail("설정을 바꾸지 못했습니다: {}", replaced.error().text);
  }
  return {};
}

Result<Path> ConfigFile::config_file_path() const {
  const auto folder = find_folder_();
  if (!folder) return fail("설정 폴더를 찾지 못했습니다: {}", folder.error());
  // Runs for loads too, so a first start creates the folder though it writes no file.
  if (const auto created = create_folder(*folder); !created) {
    return fail("설정 폴더를 만들지 못했습니다: {}", created.error().text);
  }
  return *folder / kConfigFileName;
}

LoadedConfig ConfigFile::read_or_recover() {
  const auto path = config_file_path();
  if (!path) {
    // Whether the folder holds settings is unknown here, so a later save must not overwrite them
    // blindly.
    holds_unread_file_ = true;
    return defaults_because(ConfigLoadOutcome::NoFolder);
  }
  const auto bytes = read_file(*path);
  if (!bytes) {
    // Recovery is for a missing file alone. On any other error config.json may well exist, so it
    // is flagged instead, though the outcome still says Missing.
    if (bytes.error().not_found) return recover_interrupted_save(*path);
    holds_unread_file_ = true;
    return defaults_because(ConfigLoadOutcome::Missing);
  }
  if (const auto parsed = parse_config_bytes(*bytes)) {
    return {parsed->config, {ConfigLoadOutcome::Loaded, parsed->schema}};
  }
  // The flag is needed only if the broken file could not be moved now; the next save then tries
  // the move again.
  holds_unread_file_ = !rename_file(*path, broken_path(*path));
  return defaults_because(ConfigLoadOutcome::Broken);
}

}  // namespace orvella
