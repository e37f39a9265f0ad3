// Shared pieces of the browser tests: the native host, headless Chromium, a small test runner.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');

function chromiumPath() {
    if (process.env.VEXA_CHROMIUM)
        return process.env.VEXA_CHROMIUM;
    for (const name of ['chromium', 'chromium-browser']) {
        try {
            return execFileSync('which', [name], { encoding: 'utf8' }).trim();
        } catch (error) {
        }
    }
    throw new Error('no chromium on PATH; set VEXA_CHROMIUM');
}

// From NODE_PATH, else where tools/install.sh puts it.
function requireDriver() {
    try {
        return require('playwright-core');
    } catch (error) {
        return require(path.join(__dirname, '../../../build/node/node_modules/playwright-core'));
    }
}

async function launchBrowser() {
    const { chromium } = requireDriver();
    const args = ['--disable-background-networking', '--disable-component-update', '--no-first-run'];
    if (process.getuid && process.getuid() === 0)
        args.push('--no-sandbox');
    return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// The native side: lines it prints are kept, and waited for by prefix.
class Host {
    constructor(root, page) {
        this.lines = [];
        this.stderr = [];
        this.waiters = [];
        const program = process.env.VEXA_BRIDGE_HOST ||
                        path.join(__dirname, '../../../build/release/tests/bridge/browser/vexa_bridge_testhost');
        this.process = spawn(program, [root, page], { stdio: ['pipe', 'pipe', 'pipe'] });
        readline.createInterface({ input: this.process.stdout }).on('line', (line) => this.take(this.lines, line));
        readline.createInterface({ input: this.process.stderr }).on('line', (line) => this.take(this.stderr, line));
    }
    take(list, line) {
        list.push(line);
        this.waiters = this.waiters.filter((waiter) => !waiter());
    }
    // The first line (of output, or of the error stream) that `match` accepts and that came after
    // `from` lines.
    wait(match, { from = 0, stream = 'lines', timeout = 10000 } = {}) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error('host: no line matching ' + match)), timeout);
            const check = () => {
                const found = this[stream].slice(from).find((line) => match(line));
                if (found === undefined)
                    return false;
                clearTimeout(timer);
                resolve(found);
                return true;
            };
            if (!check())
                this.waiters.push(check);
        });
    }
    async ready() {
        const line = await this.wait((l) => l.startsWith('READY '));
        this.address = line.slice(6);
        this.origin = new URL(this.address).origin;
        return this.address;
    }
    send(line) {
        this.process.stdin.write(line + '\n');
    }
    calls(from = 0) {
        return this.lines.slice(from).filter((l) => l.startsWith('CALL ')).map((l) => JSON.parse(l.slice(5)));
    }
    answer(name, text) {
        this.send('ANSWER ' + name + ' ' + JSON.stringify(text));
    }
    async stop() {
        this.send('QUIT');
        await new Promise((resolve) => {
            const timer = setTimeout(() => { this.process.kill(); resolve(); }, 5000);
            this.process.on('exit', () => { clearTimeout(timer); resolve(); });
        });
    }
}

function temporaryFolder() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'vexa-browser-'));
}

function writeFile(file, text) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
}

const tests = [];
function test(name, body) {
    tests.push({ name, body });
}

function check(condition, message) {
    if (!condition)
        throw new Error(message);
}

// JSON text with the keys of every object sorted.
function canonical(value) {
    return JSON.stringify(value, (key, item) => item && typeof item === 'object' && !Array.isArray(item)
        ? Object.fromEntries(Object.keys(item).sort().map((name) => [name, item[name]])) : item);
}

function same(actual, expected, message) {
    const a = canonical(actual), e = canonical(expected);
    if (a !== e)
        throw new Error(message + ': got ' + a + ', expected ' + e);
}

async function run(setUp, tearDown) {
    let failed = 0;
    const context = await setUp();
    for (const { name, body } of tests) {
        const start = Date.now();
        try {
            await body(context);
            console.log('ok   ' + name + ' (' + (Date.now() - start) + ' ms)');
        } catch (error) {
            failed++;
            console.log('FAIL ' + name + ': ' + (error && error.stack || error));
        }
    }
    await tearDown(context);
    console.log(failed ? failed + ' of ' + tests.length + ' failed' : 'all ' + tests.length + ' passed');
    process.exit(failed ? 1 : 0);
}

module.exports = { launchBrowser, Host, temporaryFolder, writeFile, test, check, same, run };
