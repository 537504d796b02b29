// What a console shows for a program's bytes: code page 866, and the
// carriage control of the record layer (docs/output.md) as the control
// characters that it writes.
//
// Each record's line end is the prefix of the next record (CR LF), a record
// that overprints starts with CR alone, and a new page is CR LF FF BS blank
// CR. On the screen that is:
//
//   CR   back to the first column; what follows overwrites the line
//   LF   down one line, in the same column
//   FF   a new page, in the same column
//   BS   back one column (not past the first)
//   HT   on to the next column that is a multiple of 8
//
// Every other control character shows nothing. The line end after the last
// record ends that line: no empty line follows it.

export function decodeReport(bytes) {
    return new TextDecoder('ibm866').decode(bytes);
}

// The screen for `text` (already decoded): { pages: [[line, ...], ...],
// overprinted: how many lines were written over }. A text without a form
// feed is one page.
export function consoleScreen(text) {
    const pages = [];
    let lines = [[]];
    let row = 0;
    let column = 0;
    let overprinted = 0;
    let overprinting = false;  // the cursor went back over text on this row

    const line = () => {
        while (lines.length <= row)
            lines.push([]);
        return lines[row];
    };
    // A page ends at the cursor: an empty line that it stands on is not shown.
    const endPage = () => {
        if (row === lines.length - 1 && lines[row].length === 0)
            lines.pop();
        pages.push(lines);
    };

    for (const c of text) {
        switch (c) {
        case '\r':
            if (column > 0)
                overprinting = true;
            column = 0;
            break;
        case '\n':
            ++row;
            overprinting = false;
            line();
            break;
        case '\f':
            endPage();
            lines = [[]];
            row = 0;
            overprinting = false;
            break;
        case '\b':
            if (column > 0) {
                --column;
                overprinting = true;
            }
            break;
        case '\t':
            column = (Math.floor(column / 8) + 1) * 8;
            break;
        default: {
            const code = c.codePointAt(0);
            if (code < 0x20 || code === 0x7f)
                break;
            const cells = line();
            while (cells.length < column)
                cells.push(' ');
            if (overprinting && column < cells.length && cells[column] !== c && cells[column] !== ' ') {
                ++overprinted;
                overprinting = false;  // count each line once
            }
            cells[column++] = c;
        }
        }
    }
    endPage();
    return {
        pages: pages.map((page) => page.map((cells) => cells.join(''))),
        overprinted,
    };
}

// The screen's lines, all pages together.
export function screenLines(screen) {
    return screen.pages.flat();
}
