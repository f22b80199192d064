/*
 * Rewrites a configured content security policy for one HTML page. The policy is parsed into named
 * directives. For the script side and then the style side, each placeholder in the page becomes a
 * decimal nonce. Those nonces and the matching digests join script-src or style-src. The
 * directives are then written back in the order their names first appeared.
 */
#include "pages/served_policy.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "pages/nonce_placeholders.h"

namespace vsi {
namespace {

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

bool is_policy_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::vector<std::string> split_tokens(std::string_view part) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < part.size()) {
    while (at < part.size() && is_policy_space(part[at])) ++at;
    const std::size_t start = at;
    while (at < part.size() && !is_policy_space(part[at])) ++at;
    if (at > start) tokens.emplace_back(part.substr(start, at - start));
  }
  return tokens;
}

Directive* find_directive(std::vector<Directive>& directives, std::string_view name) {
  const auto it = std::find_if(directives.begin(), directives.end(),
                               [&](const Directive& d) { return d.name == name; });
  return it == directives.end() ? nullptr : &*it;
}

std::vector<Directive> parse_policy(std::string_view policy) {
  std::vector<Directive> directives;
  std::size_t start = 0;
  // The <= lets the text after the last ";" be read; empty parts between semicolons give no tokens
  // and are skipped.
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::vector<std::string> tokens = split_tokens(policy.substr(start, end - start));
    if (!tokens.empty()) {
      // The first token is the name and the rest are its sources; names compare as written, so
      // "Script-Src" and "script-src" stay apart.
      Directive directive{std::move(tokens.front()), {tokens.begin() + 1, tokens.end()}};
      if (Directive* earlier = find_directive(directives, directive.name)) {
        // A repeated name keeps its first position but takes the later sources: "a x; a y" becomes
        // "a y".
        earlier->sources = std::move(directive.sources);
      } else {
        directives.push_back(std::move(directive));
      }
    }
    start = end + 1;
  }
  return directives;
}

// Replaces each occurrence of `placeholder`, from start to end, by a fresh
// nonce and returns the nonces in that order; nothing when one is missing.
std::optional<std::vector<std::string>> replace_placeholders(std::string& text, std::string_view placeholder,
                                                             const NonceSource& nonce) {
  std::vector<std::string> nonces;
  std::size_t at = text.find(placeholder);
  while (at != std::string::npos) {
    const std::optional<std::uint64_t> number = nonce();
    if (!number) return std::nullopt;
    std::string decimal = std::to_string(*number);
    text.replace(at, placeholder.size(), decimal);
    // The search resumes after the inserted digits, so replaced text is not searched again.
    at = text.find(placeholder, at + decimal.size());
    nonces.push_back(std::move(decimal));
  }
  return nonces;
}

void extend_directive(std::vector<Directive>& directives, std::string_view name,
                      const std::vector<std::string>& nonces, const std::vector<std::string_view>& hashes) {
  // A side with nothing to add leaves the policy untouched, so no script-src or style-src is
  // created for it.
  if (nonces.empty() && hashes.empty()) return;
  Directive* directive = find_directive(directives, name);
  if (!directive) {
    const Directive* fallback = find_directive(directives, "default-src");
    // A missing directive starts as a copy of default-src's sources, or empty when there is none;
    // with "default-src 'none'" it becomes "script-src 'none' 'self'" plus the nonces.
    directives.push_back({std::string(name), fallback ? fallback->sources : std::vector<std::string>{}});
    directive = &directives.back();
  }
  std::vector<std::string>& sources = directive->sources;
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.emplace_back("'self'");
  for (const std::string& n : nonces) sources.push_back("'nonce-" + n + "'");
  for (std::string_view hash : hashes) sources.emplace_back(hash);
}

std::string write_policy(const std::vector<Directive>& directives) {
  std::string out;
  for (const Directive& directive : directives) {
    // A directive with no sources is written as its bare name.
    if (!out.empty()) out += "; ";
    out += directive.name;
    for (const std::string& source : directive.sources) {
      out += ' ';
      out += source;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> compose_served_policy(std::string_view configured_policy,
                                                 std::string& page_text,
                                                 std::span<const PageDigest> digests,
                                                 const NonceSource& nonce) {
  std::vector<Directive> directives = parse_policy(configured_policy);
  struct Side {
    DigestKind kind;
    std::string_view placeholder;
    std::string_view directive;
  };
  // Script comes first, so its nonces are drawn before the style side's, and a failure there
  // leaves the style placeholders untouched.
  for (const Side& side : {Side{DigestKind::script, script_nonce_placeholder, "script-src"},
                           Side{DigestKind::style, style_nonce_placeholder, "style-src"}}) {
    std::optional<std::vector<std::string>> nonces = replace_placeholders(page_text, side.placeholder, nonce);
    if (!nonces) return std::nullopt;
    std::vector<std::string_view> hashes;
    for (const PageDigest& digest : digests) {
      if (digest.kind == side.kind) hashes.push_back(digest.source);
    }
    extend_directive(directives, side.directive, *nonces, hashes);
  }
  return write_policy(directives);
}

}  // namespace vsi
