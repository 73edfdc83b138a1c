// Plays a SWF file in Ruffle (a Flash player in WebAssembly) inside headless
// Chromium and prints what the player reported as JSON: the movie's metadata
// (width, height, frame rate, frame count, version, background), the console
// lines (trace() output, load errors) and the page's title as the browser read it.
//
//   node play.mjs movie.swf [milliseconds to let it play] [screenshot.png]
//   node play.mjs page.html [milliseconds to let it play]
//
// A page (".html", any case) is served as it is, with the player's script put
// into its head, and the files beside it by their names: the player takes the
// page's <object>/<embed> in place of a plugin, so the page's own reference to
// its movie is what gets played.
//
// With a screenshot path the player's 400 x 300 pixels are saved there as PNG
// once the time has passed (a movie that stops on a frame shows that frame).
//
// The page and the player are served over HTTP on 127.0.0.1 (the WebAssembly
// of the player does not load from file: addresses).
import { readFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const ruffleDir = path.join(here, "node_modules", "@ruffle-rs", "ruffle");
const pageMode = /\.html?$/i.test(process.argv[2]);
const pageDir = path.dirname(path.resolve(process.argv[2]));
const movie = pageMode ? null : readFileSync(process.argv[2]);
const playMs = Number(process.argv[3] ?? 2000);
const screenshot = process.argv[4];
const deadline = setTimeout(() => {
  console.log(JSON.stringify({ error: "timed out" }));
  process.exit(2);
}, 90000);

const page = `<!DOCTYPE html><html><body>
<script>window.RufflePlayer = { config: { autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
  warnOnUnsupportedContent: false, letterbox: "off", logLevel: "info" } };</script>
<script src="/ruffle/ruffle.js"></script>
<div id="stage"></div>
<script>
window.addEventListener("load", () => {
  const player = window.RufflePlayer.newest().createPlayer();
  player.style.width = "400px";
  player.style.height = "300px";
  document.getElementById("stage").appendChild(player);
  window.thePlayer = player;
  const api = typeof player.ruffle === "function" ? player.ruffle() : player;
  api.load("/movie.swf").catch((e) => console.log("LOAD ERROR " + e));
});
</script></body></html>`;

const types = { ".js": "text/javascript", ".wasm": "application/wasm", ".map": "application/json" };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://127.0.0.1");
  if (url.pathname === "/" && pageMode) {
    // Read and sent back byte for byte (latin1 maps each byte to one character),
    // so that the page's own encoding and charset are what the browser sees.
    const own = readFileSync(process.argv[2], "latin1");
    const head = `<script>window.RufflePlayer = { config: { autoplay: "on", unmuteOverlay: "hidden",
      splashScreen: false, warnOnUnsupportedContent: false, letterbox: "off", logLevel: "info" } };</script>
      <script src="/ruffle/ruffle.js"></script>`;
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end(Buffer.from(/<head>/i.test(own) ? own.replace(/<head>/i, (m) => m + head) : head + own, "latin1"));
  } else if (url.pathname === "/") {
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end(page);
  } else if (pageMode && !url.pathname.startsWith("/ruffle/")) {
    try {
      const body = readFileSync(path.join(pageDir, path.basename(decodeURIComponent(url.pathname))));
      res.writeHead(200, { "Content-Type": "application/x-shockwave-flash" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  } else if (url.pathname === "/movie.swf") {
    res.writeHead(200, { "Content-Type": "application/x-shockwave-flash" });
    res.end(movie);
  } else if (url.pathname.startsWith("/ruffle/")) {
    const name = path.basename(url.pathname);
    try {
      const body = readFileSync(path.join(ruffleDir, name));
      res.writeHead(200, { "Content-Type": types[path.extname(name)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  } else {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const port = server.address().port;

const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
});
const out = { console: [] };
try {
  const tab = await browser.newPage();
  tab.on("console", (m) => out.console.push(m.text()));
  tab.on("pageerror", (e) => out.console.push("PAGE ERROR " + e.message));
  await tab.goto(`http://127.0.0.1:${port}/`);
  const metadata = await tab.waitForFunction(
    () => {
      const p = window.thePlayer || document.querySelector("ruffle-object, ruffle-embed");
      if (!p) return null;
      const api = typeof p.ruffle === "function" ? p.ruffle() : p;
      return api.metadata ?? null;
    },
    { timeout: 30000, polling: 100 },
  );
  out.metadata = await metadata.jsonValue();
  out.title = await tab.title();
  await new Promise((r) => setTimeout(r, playMs));
  if (screenshot) {
    const player = await tab.evaluateHandle(() => window.thePlayer);
    await player.asElement().screenshot({ path: screenshot });
  }
} catch (e) {
  out.error = String(e);
} finally {
  await browser.close();
  server.close();
  clearTimeout(deadline);
}
console.log(JSON.stringify(out));
