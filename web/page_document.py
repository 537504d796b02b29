"""What the page's checks in a headless Chromium share: the document that
the browser dumps, read into its elements; a free port on the loopback; and
the command that starts the browser ($CHROMIUM, or chromium) with a profile
of its own and nothing from the network.
"""

import html.parser
import os
import socket


class Document(html.parser.HTMLParser):
    """The elements of a document: their tags, attributes and text."""

    VOID = ("circle", "path", "line", "rect", "input", "meta", "link", "br")

    def __init__(self, text):
        super().__init__()
        self.elements = []
        self._open = []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        element = {"tag": tag, "attrs": dict(attrs), "text": "", "parents": list(self._open)}
        self.elements.append(element)
        if tag not in self.VOID:
            self._open.append(element)

    def handle_startendtag(self, tag, attrs):
        self.elements.append({"tag": tag, "attrs": dict(attrs), "text": "", "parents": list(self._open)})

    def handle_endtag(self, tag):
        for i in range(len(self._open) - 1, -1, -1):
            if self._open[i]["tag"] == tag:
                del self._open[i:]
                break

    def handle_data(self, data):
        for element in self._open:
            element["text"] += data

    def by_id(self, id_):
        for element in self.elements:
            if element["attrs"].get("id") == id_:
                return element
        return {"tag": None, "attrs": {}, "text": "", "parents": []}

    def inside(self, id_, tag=None, **attrs):
        """The elements under the element `id_`, of `tag`, with these attributes."""
        owner = self.by_id(id_)
        return [e for e in self.elements if any(p is owner for p in e["parents"]) and (tag is None or e["tag"] == tag)
                and all(e["attrs"].get(k.rstrip("_").replace("_", "-")) == v for k, v in attrs.items())]

    def select(self, cls, **data):
        found = []
        for element in self.elements:
            classes = (element["attrs"].get("class") or "").split()
            if cls in classes and all(element["attrs"].get(f"data-{k}") == v for k, v in data.items()):
                found.append(element)
        return found


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def browser_command(profile):
    command = [os.environ.get("CHROMIUM", "chromium"), "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium will not start its sandbox as root
    return command
