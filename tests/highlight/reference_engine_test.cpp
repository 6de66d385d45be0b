// The app's highlight.js runs in Qt's JavaScript engine, whose gaps the engine shims fill. Each
// sample here is highlighted there and under Node (the engine highlight.js is written for); the
// runs must be the same. A difference points at a gap the shims miss.
#include "core/highlight/highlight_job.h"
#include "core/highlight/highlight_js_runtime.h"
#include "styled_runs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Each entry pairs a grammar name with a raw-string sample that packs many constructs together:
// interpolated strings, comments in several forms, numbers with prefixes and suffixes, decorators,
// heredocs and embedded languages, so that a regular expression behaving differently in the two
// engines shows up as different runs.
const std::pair<const char *, const char *> samples[] = {
    {"bash", R"code(#!/usr/bin/env bash
set -euo pipefail
for f in "$@"; do
  if [[ -f "$f" && ${#f} -gt 3 ]]; then
    echo "found: ${f%.txt}" >> /tmp/log # note
  fi
done
cat <<END
heredoc $HOME
END
result=$(ls -la | grep -c '^d')
)code"},
    {"python", R"code(import os
from typing import Optional

@dataclass(frozen=True)
class Größe(Base, metaclass=Meta):
    """Docstring with 'quotes'."""
    def __init__(self, value: int = 0x1F, *args, **kw) -> None:
        self.value = value  # comment
        print(f"{value!r:>10} and {{braces}}", r'\d+', b"bytes")
        lambda x: x ** 2 if x else None
        async def inner(): await other()
)code"},
    {"javascript", R"code(import { a, b as c } from './mod.js';
const re = /ab+c\/d/gi, n = 0x1f + 1e3 + 10n;
class Foo extends Bar {
  #secret = 1;
  static get value() { return `sum: ${this.#secret + 2} done`; }
}
async function* gen(x = {}) { yield* await fetch(`/api/${x.id}`); }
const el = <div className="x">{value}</div>;
export default (a, b) => a?.b ?? b; // trailing
/* block
   comment */
)code"},
    {"typescript", R"code(interface Point<T extends number = number> { x: T; readonly y?: T }
type Maybe<T> = T | null;
enum Color { Red = 'r', Green = 'g' }
@Component({ selector: 'app' })
export class App implements OnInit {
  private items: Array<string> = [];
  constructor(private readonly http: HttpClient) {}
  ngOnInit(): void { const p = <Point>{ x: 1, y: 2 }; this.items.push(`${p.x}`); }
}
declare module 'x' { export function f(a: unknown): never; }
)code"},
    {"sql", R"code(-- users active this year
SELECT u.id, COUNT(*) AS n, 'it''s' AS s
FROM users u
LEFT JOIN orders o ON o.user_id = u.id
WHERE u.created_at >= DATE '2024-01-01' AND u.name LIKE 'A%'
GROUP BY u.id HAVING COUNT(*) > 10
ORDER BY n DESC LIMIT 5; /* done */
CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL DEFAULT '');
)code"},
    {"dart", R"code(import 'package:flutter/material.dart';

@override
Widget build(BuildContext context) {
  final String name = 'World';
  var list = <int>[1, 2, 3];
  return Text('Hello $name and ${list.length}', style: const TextStyle(fontSize: 12.5));
}
Future<void> main() async { await Future.delayed(Duration(seconds: 1)); }
/// Doc comment with [reference].
)code"},
    {"swift", R"code(import SwiftUI

struct ContentView: View {
    @State private var count: Int = 0
    var body: some View {
        VStack { Text("Count: \(count)"); Button("Add") { count += 1 } }
    }
}
func greet(_ name: String, times: Int = 1) throws -> String? { guard !name.isEmpty else { return nil }; return "Hi #\(name)" }
let multi = """
  many lines
  """
)code"},
    {"go", R"code(package main

import (
	"fmt"
	"strings"
)

type Server struct{ Name string `json:"name"` }

func (s *Server) Run(ctx context.Context, n int) (err error) {
	ch := make(chan int, 10)
	go func() { defer close(ch); ch <- 0x2A }()
	fmt.Printf("%s: %d\n", strings.ToUpper(s.Name), <-ch) // print
	return nil
}
)code"},
    {"rust", R"code(use std::collections::HashMap;

#[derive(Debug, Clone)]
pub struct Point<'a> { name: &'a str, x: f64 }

impl<'a> Point<'a> {
    pub fn new(name: &'a str) -> Self { Self { name, x: 1.5e3 } }
}

fn main() -> Result<(), Box<dyn Error>> {
    let mut map: HashMap<String, i32> = HashMap::new();
    map.insert("k".to_string(), 42u8 as i32); println!("{:?} {}", map, r#"raw "str""#);
    Ok(())
}
)code"},
    {"ruby", R"code(require 'json'

module Shop
  class Cart < Base
    attr_reader :items
    def initialize(items = [])
      @items = items
      @@count ||= 0
    end

    def total = items.sum { |i| i[:price] * 1.2 }
    def to_s; "Cart(#{items.size})"; end
  end
end
puts %w[a b].map(&:upcase).inspect if $DEBUG # debug
)code"},
    {"css", R"code(@import url("base.css");
:root { --accent: #3580ff; }
@media (max-width: 600px) and (prefers-color-scheme: dark) {
  .card > a:hover::after, #main .item[data-x="1"] {
    color: rgba(53, 128, 255, .5) !important;
    margin: 0 auto 12px calc(100% - 2em);
    font-family: "JetBrains Mono", monospace; /* code */
  }
}
@keyframes spin { from { transform: rotate(0deg); } to { transform: rotate(360deg); } }
)code"},
    {"json", R"code({
  "name": "copyloom",
  "version": "1.0.0",
  "private": true,
  "numbers": [1, -2.5, 3e10, null],
  "nested": { "escaped \"quote\"": "tab\there", "empty": {} }
}
)code"},
    {"yaml", R"code(---
# settings
name: app
version: 1.2
enabled: true
anchors: &base
  key: value
merged:
  <<: *base
  list:
    - "quoted"
    - 'single'
    - plain text
block: |
  line one
  line two
)code"},
    {"html", R"code(<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <title>Page &amp; title</title>
  <style>body { color: #333; }</style>
  <script>const x = () => document.querySelector('#a'); // js</script>
</head>
<body>
  <!-- a comment -->
  <div class="card" data-id='7'><p>Hi <b>there</b></p><br/></div>
</body>
</html>
)code"},
};

TEST(ReferenceEngine, QtsEngineParsesEverySampleAsNodeDoes)
{
    // The test is skipped rather than failed when no node executable is found on the search path.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed (./dev setup installs it)";

    // Samples go to node as one JSON array of grammar and code pairs, in the same order as
    // samples, so answers match by index.
    QJsonArray input;
    for (const auto &[grammar, code] : samples)
        input.append(QJsonArray{QString::fromUtf8(grammar), QString::fromUtf8(code)});
    QProcess process;
    // Node runs the reference script, which is given the highlight.js package directory and the
    // run emitter script, all under the source tree named by COPYLOOM_SOURCE_DIR.
    process.start(node, {QStringLiteral(COPYLOOM_SOURCE_DIR "/tests/highlight/reference_runs.js"),
                         QStringLiteral(COPYLOOM_SOURCE_DIR "/third_party/highlight/node_modules/highlight.js"),
                         QStringLiteral(COPYLOOM_SOURCE_DIR "/src/app/core/highlight/run_emitter.js")});
    // The whole input is written before node produces any output.
    process.write(QJsonDocument(input).toJson());
    // Closing the write channel signals the end of standard input to node.
    process.closeWriteChannel();
    // Node gets up to a minute, and a timeout fails the test.
    ASSERT_TRUE(process.waitForFinished(60000));
    // A non-zero exit fails the test and shows node's standard error.
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The output must be a JSON array with exactly one entry per sample, checked next.
    const QJsonArray reference = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    ASSERT_EQ(reference.size(), qsizetype(std::size(samples)));

    // A fresh runtime, so grammars register in the order these samples need them.
    HighlightJsRuntime runtime;
    for (qsizetype i = 0; i < reference.size(); ++i) {
        const auto &[grammar, code] = samples[i];
        SCOPED_TRACE(grammar);
        // A null entry means the sample failed to parse under node as well, which makes any
        // comparison meaningless.
        ASSERT_FALSE(reference.at(i).isNull()) << "the sample is illegal even under Node";
        // The job uses its default part length, so a long sample may be parsed in parts.
        HighlightJob job(QString::fromUtf8(grammar), QString::fromUtf8(code));
        while (!job.step(runtime)) {
        }
        // Each reference entry is a list of strings in the same form that styledRuns produces.
        const QStringList expected = reference.at(i).toVariant().toStringList();
        const QStringList actual = styledRuns(job.result());
        // Empty runs on both sides would compare equal, so non-emptiness is checked on its own.
        EXPECT_FALSE(actual.isEmpty());
        // On failure both run lists are printed, so the first run that differs can be found.
        EXPECT_EQ(actual, expected) << "Qt:   " << actual.join(" | ").toStdString() << "\nNode: "
                                    << expected.join(" | ").toStdString();
    }
}

} // namespace
