// The fixture page's script: shows the route it was loaded on.
document.getElementById("root").dataset.route = window.location.pathname;
document.getElementById("root").textContent = "Tarnwick fixture page at " + window.location.pathname;
