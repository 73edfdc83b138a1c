// Parses a SWF file with independent parsers and prints what they found as
// JSON, for the movie writer's tests to compare against what was written.
//
//   node check.mjs movie.swf
//
// The whole file goes through swf-parser's parseSwf (header and typed tags);
// then each tag body is parsed again on its own, by swf-parser's parser for
// that code, over a stream of exactly the body bytes, so that "consumed" tells
// whether the tag's length agrees with its content. Action bytes (DoAction,
// clip actions) are decoded by avm1-parser up to their end code.
import { readFileSync } from "node:fs";
import { ReadableStream } from "@open-flash/stream";
import pako from "pako";
import { parseSwf, parseTag } from "swf-parser";
import * as t from "swf-parser/parsers/tags";
import { Avm1Parser } from "avm1-parser";
import { ActionType } from "avm1-types/action-type";
import { BlendMode } from "swf-types/blend-mode";
import { TagType } from "swf-types/tags/_type";

const file = new Uint8Array(readFileSync(process.argv[2]));
const out = { fileSize: file.length, errors: [] };
const sig = String.fromCharCode(file[0], file[1], file[2]);
const version = file[3];
const fileLength = file[4] | (file[5] << 8) | (file[6] << 16) | (file[7] * 2 ** 24);
out.signature = sig;
out.version = version;
out.fileLength = fileLength;

let movie;
try {
  movie = parseSwf(file);
  out.header = {
    frameCount: movie.header.frameCount,
    frameRate: movie.header.frameRate.epsilons,
    xMin: movie.header.frameSize.xMin,
    xMax: movie.header.frameSize.xMax,
    yMin: movie.header.frameSize.yMin,
    yMax: movie.header.frameSize.yMax,
  };
  out.typedTags = movie.tags.map((tag) => TagType[tag.type]);
} catch (e) {
  out.errors.push("parseSwf: " + e.message);
}

let body = file.subarray(8);
if (sig === "CWS") {
  try {
    body = pako.inflate(body);
  } catch (e) {
    out.errors.push("inflate: " + e.message);
    body = new Uint8Array(0);
  }
}
out.inflatedSize = body.length;

const v = version;
const parsers = {
  2: t.parseDefineShape, 5: t.parseRemoveObject, 6: (s) => t.parseDefineBits(s, v), 9: t.parseSetBackgroundColor,
  12: t.parseDoAction, 14: t.parseDefineSound, 18: t.parseSoundStreamHead, 20: t.parseDefineBitsLossless,
  21: (s) => t.parseDefineBitsJpeg2(s, v), 22: t.parseDefineShape2, 24: t.parseProtect,
  26: (s) => t.parsePlaceObject2(s, v), 28: t.parseRemoveObject2, 32: t.parseDefineShape3,
  35: (s) => t.parseDefineBitsJpeg3(s, v), 36: t.parseDefineBitsLossless2, 43: t.parseFrameLabel,
  45: t.parseSoundStreamHead2, 61: t.parseVideoFrame, 69: t.parseFileAttributes,
  70: (s) => t.parsePlaceObject3(s, v), 77: t.parseMetadata, 83: t.parseDefineShape4,
};

function decodeActions(bytes) {
  const p = new Avm1Parser(bytes);
  const actions = [];
  for (;;) {
    const before = p.getBytePos();
    const a = p.readNext();
    if (a.action === ActionType.Error || a.action === ActionType.Raw || a.action === undefined)
      throw new Error("avm1-parser: " + (a.error ? a.error.message : "unknown action") + " at " + before);
    actions.push(ActionType[a.action]);
    if (a.action === ActionType.End) break;
  }
  return { actions, consumed: p.getBytePos() };
}

// The header: RECT, rate, count.
const rectBits = body[0] >> 3;
let pos = Math.ceil((5 + 4 * rectBits) / 8) + 4;
out.headerSize = 8 + pos;
out.tags = [];
let sawEnd = false;
while (pos < body.length) {
  const at = pos;
  if (pos + 2 > body.length) { out.errors.push("tag header cut at " + at); break; }
  const word = body[pos] | (body[pos + 1] << 8);
  pos += 2;
  const code = word >> 6;
  let length = word & 63;
  let long = false;
  if (length === 63) {
    if (pos + 4 > body.length) { out.errors.push("long tag header cut at " + at); break; }
    length = body[pos] | (body[pos + 1] << 8) | (body[pos + 2] << 16) | (body[pos + 3] * 2 ** 24);
    pos += 4;
    long = true;
  }
  const tag = { code, length, long, offset: at };
  if (pos + length > body.length) {
    out.errors.push(`tag ${code} at ${at} claims ${length} bytes, ${body.length - pos} remain`);
    out.tags.push(tag);
    break;
  }
  const bytes = body.subarray(pos, pos + length);
  pos += length;
  out.tags.push(tag);
  if (code === 0) { sawEnd = true; break; }
  if (code === 1) { tag.type = "ShowFrame"; tag.consumed = 0; continue; }
  const parse = parsers[code];
  if (!parse && code === 14) {
    // DefineSound's own parser is not exported; the whole-tag parser reads its
    // fields and takes the rest of the body as the sound data.
    const whole = parseTag(body.subarray(at, pos), v);
    tag.type = TagType[whole.type];
    if (whole.type === TagType.DefineSound) {
      tag.consumed = length;
      tag.sampleCount = whole.sampleCount;
      tag.dataLength = whole.data.length;
    } else {
      out.errors.push(`tag ${code} at ${at}: not read as a sound`);
    }
    continue;
  }
  if (!parse) { tag.type = "unchecked"; continue; }
  try {
    const s = new ReadableStream(bytes);
    const parsed = parse(s);
    tag.type = TagType[parsed.type];
    tag.consumed = s.bytePos;
    if (parsed.id !== undefined) tag.id = parsed.id;
    if (code === 12) {
      const d = decodeActions(parsed.actions);
      tag.actions = d.actions;
      tag.actionBytes = d.consumed;
      tag.actionTotal = parsed.actions.length;
    }
    if ((code === 26 || code === 70) && parsed.clipActions) {
      tag.clipActions = parsed.clipActions.map((c) => {
        const d = decodeActions(c.actions);
        const events = Object.keys(c.events).filter((k) => c.events[k]);
        return { events, actions: d.actions, consumed: d.consumed, total: c.actions.length };
      });
    }
    if (code === 20 || code === 36) {
      tag.width = parsed.width;
      tag.height = parsed.height;
      tag.mediaType = parsed.mediaType;
    }
    if (code === 2 || code === 22 || code === 32 || code === 83) {
      tag.fillStyles = parsed.shape.initialStyles.fill.length;
      tag.lineStyles = parsed.shape.initialStyles.line.length;
      tag.records = parsed.shape.records.map((r) => r.type);
      tag.bitmapIds = parsed.shape.initialStyles.fill.filter((f) => f.bitmapId !== undefined).map((f) => f.bitmapId);
      tag.bounds = parsed.bounds;
    }
    if (code === 26 || code === 70) {
      tag.depth = parsed.depth;
      tag.characterId = parsed.characterId;
      tag.matrix = parsed.matrix;
      tag.colorTransform = parsed.colorTransform;
      tag.filters = parsed.filters ? parsed.filters.map((f) => f.filter) : undefined;
      tag.blendMode = parsed.blendMode === undefined ? undefined : BlendMode[parsed.blendMode];
    }
  } catch (e) {
    tag.error = e.message;
    out.errors.push(`tag ${code} at ${at}: ${e.message}`);
  }
}
out.sawEnd = sawEnd;
out.trailing = body.length - pos;
out.showFrames = out.tags.filter((x) => x.code === 1).length;
console.log(JSON.stringify(out, (k, val) => (typeof val === "bigint" ? Number(val) : val)));
