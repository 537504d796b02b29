# The parts of ekst's manual page that are its own; docs/man/page.1.in
# holds the rest, which both programs share.
set(SUMMARY "minimum search by halving the interval")
set(DESCRIPTION [=[
.B ekst
studies f(x, p) = (x \- p)*(x\(ha2)\(ha(1/3) on [0, p] for p = 2, 4, 6 and 8.
It writes a greeting; then for each p it searches the interval for the
minimum of f by halving it until it is no wider than 1.0E\-4, and writes a
rule line of + characters and one line with p and the abscissa found.
A goodbye line ends the run: ten lines in all.]=])
set(EXAMPLE [=[
It greets in Russian (\(lqhello!\(rq), then writes a rule of 27 + characters
and the line for p = 2, which says \(lqfor the value p=2\(rq and ends in
t= .7999.]=])
set(OTHER kvad)
